// The state of table manipulation within a stage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/code/operands.h"
#include "formats/table_cells.h"

namespace zq::engine {

// Rows, columns or cells, counted from 1. A negative `first` is minus the record word of an integer
// variable, which picks a single one, counted from 0.
struct PartBounds {
  std::int64_t first = 0;
  std::int64_t last = 0;
};

// What the next read, write or arithmetic works on, as the instructions before it describe it.
struct PartDescriptor {
  enum class Form { WholeTable, RowsAndColumns, Range, Constant };

  Form form = Form::WholeTable;
  CellKind cellKind = CellKind::SingleUnweighted;
  TableSection section = TableSection::All;
  std::uint32_t position = 0;
  std::int64_t rowLength = 0;
  std::int64_t rowCount = 0;
  PartBounds rows;
  PartBounds columns;  // The cells, in the range form.
  std::int64_t constantCells = 0;
};

// The cells being worked on: one section after another, all of the same length.
struct WorkArray {
  std::vector<double> values;
  std::size_t cells = 0;  // In each section.
  std::size_t sections = 0;

  void Reshape(std::size_t newCells, std::size_t newSections) {
    cells = newCells;
    sections = newSections;
    values.resize(cells * sections);
  }

  std::span<double> Section(std::size_t index) {
    return std::span(values).subspan(index * cells, cells);
  }

  // Adds the sections it lacks. Unweighted figures are their own unweighted counts and squared
  // weights; of weighted ones the squared weights are not known, and are 0.
  void Widen(std::size_t wanted) {
    if (wanted <= sections) return;
    const bool unweighted = sections == 1;
    Reshape(cells, wanted);
    if (!unweighted) return;
    for (std::size_t i = cells; i < values.size(); ++i) values[i] = values[i - cells];
  }
};

struct ManipState {
  PartDescriptor part;
  WorkArray manipArea;
};

}  // namespace zq::engine
