// The commands that read workbooks and databases. Like all commands, each begins behind its
// keyword, ends on what ought to be its "]", and returns 0, or -1 after a report.
#pragma once

#include <optional>
#include <string>

#include "preproc/state.h"

namespace zq::preproc {

int PPDbOpen(ZQPPVARS& pp);   // Connects a handle to a file.
int PPDbClose(ZQPPVARS& pp);  // Disconnects it.

int PPDbLoop(ZQPPVARS& pp);  // Starts a loop over a table's rows.
int PPDbEnd(ZQPPVARS& pp);   // Goes round with the next row, or ends the loop.

int PPDbColumn(ZQPPVARS& pp);   // Whether a table has a column.
int PPDbFindRow(ZQPPVARS& pp);  // The first row that holds a value.
int PPDbLines(ZQPPVARS& pp);    // The number of rows.

// Reads "." and a column's name, and gives that column's value in the loop's current row: without
// the blanks around it, and with its constructs expanded unless *NOPPINDB is in force.
std::optional<std::string> PPTableColumnValue(ZQPPVARS& pp, const PPIndex& loopIndex,
                                              std::optional<char> terminator);

}  // namespace zq::preproc
