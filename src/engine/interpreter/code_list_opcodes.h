// The instructions that build, combine and store the lists of codes.
#pragma once

#include "engine/core/instruction.h"

namespace zq::engine {

// The handlers of the instructions that build, combine and store lists; null for any other.
Handler CodeListHandler(Opcode opcode);

}  // namespace zq::engine
