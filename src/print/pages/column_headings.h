// The lines above the figures of a panel.
#pragma once

#include "print/pages/page_line.h"
#include "print/pages/panel.h"
#include "print/work_area.h"

namespace zq::print {

// The headings and labels above the panel's columns.
Block PR_BuildColumnTexts(COMPRI& pr, const Panel& panel);

// A line of dashes under the columns.
void PR_UnderlineHeads(const Panel& panel, Block& block);

// An empty line, then a flag under each column whose base is not above MCF.
void PR_FlagLine(const PrintUnit& unit, const Panel& panel, Block& block);

}  // namespace zq::print
