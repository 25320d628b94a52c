// Moves rows between a table's cells and the form in which they are worked on.
#pragma once

#include "print/model/table_part.h"

namespace zq::print {

// Row `row`, counted from 1, with its statistics missing. A row that the table does not have is
// missing throughout.
RowValues PR_FetchRow(const TablePart& part, int row);

// Puts the values in the place of the part's own for that row.
void PR_StoreRow(TablePart& part, int row, const RowValues& values);

// The bytes that the table's cells take in the tables file.
std::int64_t TableBytes(const TablePart& part);

// Sets `blank` and `belowMinShow`. A part with overflowed cells is not blank.
void ClassifyCells(TablePart& part, int minShow);

// The cells of single precision that grew too big for it as they were counted, in every section.
// They read as missing.
std::int64_t OverflowedCells(const TablePart& part);

}  // namespace zq::print
