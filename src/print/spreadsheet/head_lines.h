// The spreadsheet lines that describe a table: its titles, its columns and its options.
#pragma once

#include "print/spreadsheet/sheet.h"

namespace zq::print {

// JH and JF, each only when it differs from the one last written.
void AddJobLines(Sheet& sheet);

// TB, IT, VT, HT and BT.
void PR_CsvTitles(Sheet& sheet);

// The headings CJ, CI and CH, the labels ZQ, the letters CM and the flags CF.
void AddColumnLines(Sheet& sheet);

// IN, under the letter I.
void PR_CsvInfo(Sheet& sheet);

}  // namespace zq::print
