// Functions of a whole table part. Undefined cells and texts take no part in any of them.
#pragma once

#include "engine/core/instruction.h"

namespace zq::engine {

// Executes OP_ARRAYFN. An aggregate leaves its result in the value register; every other function
// leaves it in the work array.
Flow TX_ArrayFunction(COMTXI& tx, const Instruction& in);

}  // namespace zq::engine
