// The operands that are more than a name.
#pragma once

#include <optional>

#include "compiler/directory/variable_syntax.h"

namespace zq::compiler {

struct COMRTI;

// The data location that starts at the current digit.
std::optional<Variable> rtdloc(COMRTI& rt, Repeat repeat);

// "(" index { "," index } ")" after the name of an array that is being defined: emits the code that
// makes that element the one to be stored.
[[nodiscard]] int CompileTargetElement(COMRTI& rt, const Variable& array);

}  // namespace zq::compiler
