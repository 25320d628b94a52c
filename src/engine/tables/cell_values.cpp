/*
 * Reads or writes one cell of the table data as a double, checking that the cell's full width lies
 * within the store before touching memory.
 */
#include "engine/tables/cell_values.h"

#include "formats/data_file/record_fields.h"
#include "formats/table_cells.h"

namespace zq::engine {

double TableCellValue(const TablesStore& tables, std::int64_t offset, CellKind kind) {
  if (!tables.Holds(offset, static_cast<std::int64_t>(CellBytes(kind)))) return kUndefinedReal;
  const std::uint8_t* cell = tables.At(offset);
  return IsDouble(kind) ? GetNumber<double>(cell) : WidenCell(GetNumber<float>(cell));
}

void SetTableCellValue(TablesStore& tables, std::int64_t offset, CellKind kind, double value) {
  if (!tables.Holds(offset, static_cast<std::int64_t>(CellBytes(kind)))) return;
  if (IsDouble(kind)) {
    // A double cell takes the value as it is, a reference to a text included.
    SetNumber(tables.At(offset), value);
  } else {
    // A float has no room for a reference to a text.
    SetNumber(tables.At(offset), NarrowCell(IsTextReference(value) ? kUndefinedReal : value));
  }
}

}  // namespace zq::engine
