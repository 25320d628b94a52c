// The tests, joiners and closers of conditions. Joiners have no precedence: P OR Q AND R is
// (P OR Q) AND R.
#pragma once

#include "engine/core/instruction.h"

namespace zq::engine {

// Hands the result of a test to the condition being evaluated.
Flow TestResult(COMTXI& tx, bool truth);

// Null for an instruction of any other family.
Handler ConditionHandler(Opcode opcode);

}  // namespace zq::engine
