// LIST of a table: its cells as a list of constants, or the values that a value table has met.
#pragma once

#include "engine/core/work_area.h"

namespace zq::engine {

// Executes OP_SHOWTABLE.
Flow TX_ListTable(COMTXI& tx, const Instruction& in);

}  // namespace zq::engine
