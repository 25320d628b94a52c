// Numbers in the fixed fields of listings and holecounts.
#pragma once

#include <cstddef>
#include <string>

#include "framework/format_options.h"

namespace zq::engine {

// The characters that stand for special values; '0' lets the value be written as a number.
struct NumberMarks {
  char16_t zero = u'0';
  char16_t nearlyZero = u'0';
  char16_t undefined = u'0';
};

// Right-aligned in `width` characters, following the options CIT, ZBD and PNN; the closing bracket
// of a negative number stands behind them. What does not fit loses decimals, and in the end is
// ">>".
std::u16string TX_FormatNumber(const FormatOptions& options, double x, std::size_t width,
                               int decimals, NumberMarks marks);

}  // namespace zq::engine
