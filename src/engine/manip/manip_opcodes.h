// The instructions that read, combine and write parts of tables.
#pragma once

#include "engine/core/instruction.h"

namespace zq::engine {

// Null for an instruction of any other family.
Handler ManipHandler(Opcode opcode);

}  // namespace zq::engine
