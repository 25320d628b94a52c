// The scores of a table's rows, and the ranges around them that medians and quantiles are read
// from.
#pragma once

#include "print/work_area.h"

namespace zq::print {

// Completes each data row's low end, score and high end from those that its label and its
// neighbours give, and sets the width of the printed score. The rows must not be ranked yet.
void PR_FillFactors(COMPRI& pr, TablePart& part);

}  // namespace zq::print
