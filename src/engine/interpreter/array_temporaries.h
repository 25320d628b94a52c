// Array temporaries: arrays of numbers and codes that lie outside the record. An element is first
// addressed by its subscripts, which count from 1, and then read or written.
#pragma once

#include "engine/core/instruction.h"
#include "engine/core/stage.h"

namespace zq::engine {

// Whether the array that an OP_ARRELEM describes lies within the stage's array temporaries.
bool HoldsArray(const Stage& stage, const Instruction& in);

// Within an expression: replaces the subscripts on the stack by the value of the element.
Flow FetchElement(COMTXI& tx, const Instruction& in);

// Null for an instruction of any other family.
Handler ArrayHandler(Opcode opcode);

}  // namespace zq::engine
