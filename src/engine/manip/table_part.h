// The cells that the current part descriptor selects.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/work_area.h"

namespace zq::engine {

// A rectangle of cells, at the same place in each section of its table.
struct TablePart {
  CellKind cellKind = CellKind::SingleUnweighted;
  std::size_t rows = 0;
  std::size_t columns = 0;
  std::size_t rowLength = 0;
  std::size_t sections = 0;
  std::array<std::int64_t, 3> firstCell{};  // Its offset in each section.
  // A part that is not in a table, being a constant or out of range, reads as this in every cell
  // and takes no value.
  std::optional<double> constant;

  std::size_t Cells() const { return rows * columns; }
};

// Settles the part, and reports one that is out of range as a data error. Nothing when the
// descriptor is not one that sound code gives.
std::optional<TablePart> TX_TablePart(COMTXI& tx);

// Cells count from 0, row by row.
double ReadPartCell(const TablesStore& tables, const TablePart& part, std::size_t section,
                    std::size_t cell);
void WritePartCell(TablesStore& tables, const TablePart& part, std::size_t section,
                   std::size_t cell, double value);

}  // namespace zq::engine
