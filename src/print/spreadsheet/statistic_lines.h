// The RS lines of the spreadsheet file, and the marks that go with them. `entry` is the row entry
// at which they are written; it lends them its bases, its decimals and its special characters.
#pragma once

#include "print/spreadsheet/sheet.h"

namespace zq::print {

// The base, the sums, the mean and what follows from it.
void PR_CsvStats(Sheet& sheet, const RowLabelEntry& entry);

// The median, the range, the quantiles, the mode and chi-square.
void AddClosingStatistics(Sheet& sheet, const RowLabelEntry& entry);

}  // namespace zq::print
