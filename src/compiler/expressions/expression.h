// Arithmetic. Operands, operators and brackets are emitted in the order written and the engine
// takes them strictly from left to right, so 1+2*3 is 9. The caller ends the stream, or leaves the
// values on the engine's stack for the instruction that follows.
#pragma once

#include <optional>

#include "compiler/expressions/variable_syntax.h"

namespace zq::compiler {

struct COMRTI;

// The most brackets open at once, in an expression or a condition.
inline constexpr int kMaxBracketDepth = 100;

// Truncating arithmetic drops the fraction after each operand, until the first bracket, function
// or real operand.
enum class Arithmetic { Real, Truncating };

// One expression. `first` is its first operand, when the caller has read that already.
// %WMAX and %WMIN add a code for each of their arguments to the statement's definition.
[[nodiscard]] int rtexpr(COMRTI& rt, Arithmetic arithmetic = Arithmetic::Real,
                         const std::optional<Variable>& first = std::nullopt);

// Exactly `count` expressions with commas between them. What follows the last stays current.
[[nodiscard]] int rtexprList(COMRTI& rt, int count);

}  // namespace zq::compiler
