// The instructions that read, write, move and count the columns of the raw record.
#pragma once

#include "engine/core/instruction.h"

namespace zq::engine {

// Null for any other instruction.
Handler RawFieldHandler(Opcode opcode);

}  // namespace zq::engine
