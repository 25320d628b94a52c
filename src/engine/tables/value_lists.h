// Value lists, which give a table one row for each value met, in the order of meeting. A list lies
// in the table data just before its table.
#pragma once

#include "engine/core/instruction.h"
#include "engine/core/tables_store.h"

namespace zq::engine {

// Whether the list of an OP_AUTOVALUE has a known kind and lies within the table data.
bool HoldsValueList(const TablesStore& tables, const Instruction& in);

// Appends the row of the current value to list A, giving a new value the next free row.
Flow TX_AutoValueList(COMTXI& tx, const Instruction& in);

}  // namespace zq::engine
