// The instructions that move numbers between the registers and the record.
#pragma once

#include "engine/core/instruction.h"

namespace zq::engine {

// Null for an instruction of any other family.
Handler RegisterHandler(Opcode opcode);

}  // namespace zq::engine
