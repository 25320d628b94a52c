// What stands around the body of a table: the heads of its pages and the notes at their feet.
#pragma once

#include "print/pages/page_line.h"
#include "print/pages/panel.h"
#include "print/work_area.h"

namespace zq::print {

// The date, the page number and the job header.
Block PageHead(COMPRI& pr, const TablePart& part);

// The titles of the unit's first table, then the panel's column headings and base rows.
// `overflowPage`: it goes on from the page before, so ONO and UNO choose the base rows.
Block PR_PrintTableHead(COMPRI& pr, const Panel& panel, bool overflowPage);

// The notes that explain `marks`, and the table's footnote, after LBF blank lines. Empty when there
// are none.
Block TableNotes(COMPRI& pr, const TablePart& part, const FootMarks& marks);

// A special text for the last lines of a page. Empty when the text is blank.
Block Footer(COMPRI& pr, const TablePart& part, SpecialText text, Column column);
Block JobFooter(COMPRI& pr, const TablePart& part);

// The room between two indents, or the whole line when they leave none.
Column Between(const TablePart& part, int before, int after = 0);

}  // namespace zq::print
