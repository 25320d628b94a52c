// The names of the functions, and the calls whose arguments are not numbers.
#pragma once

#include <cstdint>
#include <optional>

#include "formats/code/operands.h"

namespace zq::compiler {

struct COMRTI;

// "%" name "("
std::optional<Function> rtfunc(COMRTI& rt);

// Each of these compiles a call from after its "(" to its ")".

// %TSUM to %TMED, of a table part, into the value register.
[[nodiscard]] int CompileTableAggregate(COMRTI& rt, Function function);

// %CLEN of a text and %INDEX of two, into the value register.
[[nodiscard]] int CompileTextMeasure(COMRTI& rt, Function function);

// CT( of variables and data locations, into register A. Returns the most that it can count.
std::optional<std::int64_t> rtcount(COMRTI& rt);

}  // namespace zq::compiler
