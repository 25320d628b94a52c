// The lines of one row entry: a heading, or a label with its figures and percentages.
#pragma once

#include "print/pages/page_line.h"
#include "print/pages/panel.h"
#include "print/work_area.h"

namespace zq::print {

// The entry must be shown and must not be a statistics entry. The block begins with the blank
// lines that the option `spacing` (LBR or LBB) asks for.
Block PR_PrintRows(COMPRI& pr, const TablePart& part, const Panel& panel, const RowLabelEntry& row,
                   Opt spacing);

// Places a label and leaves its last line open for the figures that stand beside it.
void PlaceLabel(Block& block, const Composition& label, Column column);

}  // namespace zq::print
