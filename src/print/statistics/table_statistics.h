// Applies the statistics and tests to a table of the print unit, as its options ask.
#pragma once

#include "print/statistics/markers.h"

namespace zq::print {

struct COMPRI;
struct TablePart;

// Fills the part's statistics, the markers of its means among them. The unit's row and column
// entries must be complete. Overwrites the row arrays.
void PR_ColumnStats(COMPRI& pr, TablePart& part);

// Gives the data row just fetched its proportion markers (SIG), against the bases in force.
void PR_ColumnStatsMarkRow(COMPRI& pr, TablePart& part);

MarkerStyle MarkerStyleOf(const COMPRI& pr, const TablePart& part);

}  // namespace zq::print
