// The cells of a table that a part-id selects, as in #T(R1-3,C2), #T(E5) or #T(WU). Scripts count
// rows, columns and elements from 0, the totals; instructions count them from 1.
#pragma once

#include <cstdint>
#include <optional>

#include "formats/code/operands.h"
#include "formats/code/table_directory.h"
#include "framework/text/numbers.h"

namespace zq::compiler {

struct COMRTI;

// The cells of one row: the columns, then one for each pair of tested columns.
inline std::int32_t RowLength(const TableDirEntry& table) {
  return table.columns + static_cast<std::int32_t>(PairCount(table.sigColumns));
}

// A negative `first` is minus the record word of the integer variable that chooses a single one.
struct Bounds {
  std::int32_t first = 1;
  std::int32_t last = 1;

  std::int32_t Size() const { return first < 0 ? 1 : last - first + 1; }
  bool operator==(const Bounds&) const = default;
};

struct TablePart {
  enum class Form { Whole, Block, Elements };

  TableDirEntry table;
  Form form = Form::Whole;
  TableSection section = TableSection::All;
  Bounds columns;  // Elements lie in a single column,
  Bounds rows;     // as its rows.

  // Of one section.
  std::int64_t Cells() const { return std::int64_t{columns.Size()} * rows.Size(); }
};

TablePart WholeTable(const TableDirEntry& table);

// All but the totals and the pair cells.
TablePart TableBody(const TableDirEntry& table);

// ["(" part-id ")"] after the table's name.
std::optional<TablePart> rtcellsp(COMRTI& rt, const TableDirEntry& table);

// "#" name ["(" part-id ")"]
std::optional<TablePart> ReadTablePart(COMRTI& rt);

// Makes the part the one that the next table instruction works on.
void SelectPart(COMRTI& rt, const TablePart& part);

// Fills the work array from the part.
void LoadPart(COMRTI& rt, const TablePart& part);

// Sees to it that the stage's work array can hold that many cells, with all their sections.
void ReserveWorkCells(COMRTI& rt, std::int64_t cells, CellKind kind);

// Compiles a part of one cell into a load of the value register.
[[nodiscard]] int rttcel(COMRTI& rt);

}  // namespace zq::compiler
