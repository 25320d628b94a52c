// The instructions that work through the two text registers.
#pragma once

#include "engine/core/instruction.h"

namespace zq::engine {

// Null for an instruction of any other family.
Handler TextHandler(Opcode opcode);

}  // namespace zq::engine
