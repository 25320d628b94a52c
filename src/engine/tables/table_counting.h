// The instructions that count a record into a table: list A gives its rows, list B its columns.
#pragma once

#include "engine/core/instruction.h"
#include "engine/core/tables_store.h"

namespace zq::engine {

// Whether the table of an OP_TABCOUNT or OP_TABINC has a sound shape and lies, aligned, within the
// table data.
bool HoldsTable(const TablesStore& tables, const Instruction& in);

// Null for an instruction of any other family.
Handler CountingHandler(Opcode opcode);

}  // namespace zq::engine
