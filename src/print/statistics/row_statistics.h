// The statistics of a row that the scores of the unit's columns give: its mean, deviation, standard
// error, variance of the mean, and mean over that error.
#pragma once

#include "print/model/table_part.h"

namespace zq::print {

// Row `row` of the part's cells, counted from 1, with its statistics. A row that the table does
// not have is missing throughout.
RowValues FetchRowWithStatistics(const PrintUnit& unit, const TablePart& part, int row);

}  // namespace zq::print
