/*
 * Chooses between two instructions: OP_SHOWVAR with the variable's number, or OP_SHOWLOC with a
 * place in the data, where only a field carries its width.
 */
#include "compiler/code/display_item.h"

#include "compiler/code/emitter.h"
#include "formats/code/operands.h"

namespace zq::compiler {

Words DisplayItem(const Variable& item) {
  if (!item.IsLocation()) return Pack(Opcode::OP_SHOWVAR, item.number, false, false);
  // Anything else with a location is shown as a column, with 0 as its width.
  const bool field = item.type == VarType::Field;
  return Pack(Opcode::OP_SHOWLOC, field ? ShownLocation::Field : ShownLocation::Column,
              Long{item.location}, Long{field ? item.locationWidth : 0});
}

}  // namespace zq::compiler
