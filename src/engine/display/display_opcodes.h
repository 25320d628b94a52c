// The instructions of a display statement: its head, its items and its end.
#pragma once

#include "engine/core/instruction.h"

namespace zq::engine {

// Null for any other instruction.
Handler DisplayHandler(Opcode opcode);

// Adds an item to the line as the list summary gives it. False when the instruction is no item.
bool SummarizeItem(COMTXI& tx, const Instruction& in);

}  // namespace zq::engine
