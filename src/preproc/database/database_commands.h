// The commands that read workbooks and databases. Like all commands, each begins behind its
// keyword, ends on what ought to be its "]", and returns 0, or -1 after a report.
#pragma once

#include <optional>
#include <string>

#include "preproc/state.h"

namespace zq::preproc {

int PPDbOpen(ZQPPVARS& pp);
int PPDbClose(ZQPPVARS& pp);

int PPDbLoop(ZQPPVARS& pp);
int PPDbEnd(ZQPPVARS& pp);

int PPDbColumn(ZQPPVARS& pp);
int PPDbFindRow(ZQPPVARS& pp);
int PPDbLines(ZQPPVARS& pp);

// Reads "." and a column's name, and gives that column's value in the loop's current row: without
// the blanks around it, and with its constructs expanded unless *NOPPINDB is in force.
std::optional<std::string> PPTableColumnValue(ZQPPVARS& pp, const PPIndex& loopIndex,
                                              std::optional<char> terminator);

}  // namespace zq::preproc
