// The columns of a print unit, which its first table decides.
#pragma once

#include "print/work_area.h"

namespace zq::print {

// Fills `unit.cols` from the labels: totals, headings and data columns, without those that are
// blank or too small, ranked, and with their groups and test letters.
void PR_BuildColLabels(COMPRI& pr);

}  // namespace zq::print
