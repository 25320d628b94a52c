// The rows of each table of a print unit.
#pragma once

#include "print/work_area.h"

namespace zq::print {

// Fills the `rows` of every part: base rows, headings and data rows with their scores, summed,
// hidden and ranked as their labels ask, and one entry for the statistics. The unit's columns must
// be complete. Returns -1, with the run stopped, when a value list cannot be read.
[[nodiscard]] int PR_BuildRowLabels(COMPRI& pr);

// The position of the column by which rows and summary tables are ranked (RNC).
int RankPosition(const TablePart& part);

}  // namespace zq::print
