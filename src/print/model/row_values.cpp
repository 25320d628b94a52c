/*
 * Sorts one cell value into its class, asking whether it refers to a text before comparing it as a
 * number.
 */
#include "print/model/row_values.h"

#include <cmath>

#include "formats/tables_file/cells.h"

namespace zq::print {

ValueClass PR_ValueClass(double value) {
  if (IsTextReference(value)) return ValueClass::Text;
  if (value == kUndefinedReal || !std::isfinite(value)) return ValueClass::Missing;
  if (value == 0) return ValueClass::Zero;
  return value > 0 ? ValueClass::Positive : ValueClass::Negative;
}

}  // namespace zq::print
