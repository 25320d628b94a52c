// The instructions that steer a record through the code, and the one that sets format options.
#pragma once

#include "engine/core/instruction.h"

namespace zq::engine {

// Sets the options as an OP_FORMAT instruction gives them.
void ApplyFormat(COMTXI& tx, const Instruction& in);

// Goes on with the first record, from that one of the batch, that has work in the current block;
// behind the block when there is none.
Flow ResumeBlock(COMTXI& tx, std::uint32_t record);

// Null for an instruction of any other family.
Handler ControlHandler(Opcode opcode);

}  // namespace zq::engine
