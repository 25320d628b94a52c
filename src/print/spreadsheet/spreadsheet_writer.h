// The spreadsheet tables file: delimited text with one line for each element of a table, which
// begins with a two-letter code that says what it holds. A failed write stops the run.
#pragma once

namespace zq::print {

struct COMPRI;

// Gathers the lines of the current print unit.
void PR_CsvTable(COMPRI& pr);

// Writes the lines that PR_CsvTable gathered, once the pages of the unit are printed, if they are.
void PR_CsvWriteTable(COMPRI& pr);

// Writes the last line and closes the file, if it is open.
void PR_CsvClose(COMPRI& pr);

}  // namespace zq::print
