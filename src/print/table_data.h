// Reads a table's figures from the tables file. Each function returns -1 or nothing after a
// report, and has then stopped the run.
#pragma once

#include <optional>
#include <vector>

#include "print/work_area.h"

namespace zq::print {

// Checks the directory entry against the file, so that every row and column it names can be read.
[[nodiscard]] int ReadTableCells(COMPRI& pr, TablePart& part);

// The values that the data rows of a value table stand for.
std::optional<std::vector<ListedValue>> ReadValueList(COMPRI& pr, const TablePart& part);

}  // namespace zq::print
