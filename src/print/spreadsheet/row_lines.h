// The spreadsheet lines of a table's rows, with their figures, percentages and marks.
#pragma once

#include "print/spreadsheet/sheet.h"

namespace zq::print {

// RU, RE, or RT with its percentages.
void PR_CsvSpecialRows(Sheet& sheet, const RowLabelEntry& row);

// UC, RW or RT, the percentages PV, PH, PT and PI, and MK.
void AddDataRowLines(Sheet& sheet, const RowLabelEntry& row);

}  // namespace zq::print
