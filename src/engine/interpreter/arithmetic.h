// The evaluator of arithmetic expressions. Operators have no precedence: 1+2*3 is 9.
#pragma once

#include "engine/core/instruction.h"

namespace zq::engine {

// Null for an instruction of any other family.
Handler ArithmeticHandler(Opcode opcode);

}  // namespace zq::engine
