// TABULATE and MANIPTABLE. They share a head, which names the table and sets its options; the body
// after the "=" gives a new table its shape and its place, and emits the code that fills it.
#pragma once

#include <cstdint>

#include "compiler/expressions/table_parts.h"

namespace zq::compiler {

// Totals included.
inline constexpr std::int64_t kMaxTableRows = 30001;
inline constexpr std::int64_t kMaxTableColumns = 5001;

struct TableDefinition {
  bool isNew = true;
  // The cells that the statement fills. For a new table only `target.table` is set, in part, until
  // the body has placed it.
  TablePart target;
};

// Compiles the statement up to its comma, which stays current.
[[nodiscard]] int rttab(COMRTI& rt);

// The bodies of TABULATE and of MANIPTABLE.
[[nodiscard]] int rttabx(COMRTI& rt, TableDefinition& definition);
[[nodiscard]] int rtmanx(COMRTI& rt, TableDefinition& definition);

// Gives the new table, whose kinds and shape are settled, the next place in the table data, and
// makes all of it the target.
[[nodiscard]] int rttspace(COMRTI& rt, TableDefinition& definition);

// The bytes of the table's cells, and of the list of values before them.
std::int64_t CellSpace(const TableDirEntry& table);
std::int64_t ValueListSpace(const TableDirEntry& table);

}  // namespace zq::compiler
