// Puts one line of figures, with its markers, under the columns of a panel.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "print/pages/page_line.h"
#include "print/pages/panel.h"
#include "print/work_area.h"

namespace zq::print {

enum class CellMode {
  Figures,  // The row's absolute figures.
  Counts,   // Its unweighted counts or effective sample sizes (PUC, PEC).
  Percentages,
  Aligned,   // No values of its own: only the figures that HAL has not placed yet.
  Moment,    // A mean, a deviation and the like.
  Quantile,  // Also the median, the mode, and the lowest and highest score.
  Test,      // This and the rest: under the data columns only.
  Probability,
  TValue,
};

struct CellLine {
  CellMode mode = CellMode::Figures;
  std::span<const double> values;  // By position.
  int decimals = 0;
  PercentKind percentKind = PercentKind::Vertical;
  // By position: the only columns that have a value. Empty when all have.
  std::vector<bool> onlyAt;
};

// What the lines of one row have in common.
struct CellRow {
  COMPRI& pr;
  const TablePart& part;
  const Panel& panel;
  const Bases& bases;
  const RowLabelEntry* entry = nullptr;  // Null for a row of statistics.
  int indent = 0;                        // Of the figures; the line's end limits it.
  CellMarkerList cellMarkers;            // Each is cleared once it has been printed.

  // HAL: the figures are still to be placed, left of percentages that have this many decimals.
  std::optional<int> alignedWith;
  int figureDecimals = 0;
};

// Fills the block's open line and ends it. Markers that have no room on it, and under PNL the
// values that were too big, follow on lines of their own.
void PR_FormatCells(CellRow& row, const CellLine& line, Block& block);

// Adds lines for the markers that are left, as SMS 99 asks.
void PlaceMarkersBelow(CellRow& row, Block& block);

}  // namespace zq::print
