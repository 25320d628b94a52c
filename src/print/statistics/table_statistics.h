// Applies the statistics and tests to a table of the print unit, as its options ask.
#pragma once

#include "print/model/row_values.h"
#include "print/statistics/markers.h"

namespace zq::print {

struct COMPRI;
struct PrintUnit;
struct TablePart;

// Fills the part's statistics, the markers of its means among them. Its rows and the unit's columns
// must be complete.
void PR_ColumnStats(COMPRI& pr, TablePart& part);

// The markers of a data row's proportions (SIG), against the bases in force for it.
CellMarkerList PR_ColumnStatsMarkRow(COMPRI& pr, TablePart& part, const RowValues& row,
                                     const RowValues& bases);

MarkerStyle MarkerStyleOf(const COMPRI& pr, const TablePart& part);

// Whether the options allow any marker at all, on a data row, and on a mean.
bool HasMarkerLevel(const TablePart& part);
bool CanMarkRows(const TablePart& part);
bool CanMarkMeans(const PrintUnit& unit, const TablePart& part);

}  // namespace zq::print
