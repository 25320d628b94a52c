// The cells of the table data, read and written one at a time as doubles, whatever their kind.
#pragma once

#include <cstdint>

#include "engine/core/tables_store.h"

namespace zq::engine {

// The cell at that offset as a double, and back; an undefined value stays undefined. A cell outside
// the table data reads as undefined and takes no value.
double TableCellValue(const TablesStore& tables, std::int64_t offset, CellKind kind);
void SetTableCellValue(TablesStore& tables, std::int64_t offset, CellKind kind, double value);

}  // namespace zq::engine
