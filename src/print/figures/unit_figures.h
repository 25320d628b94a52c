// Works out, once for all writers, what each row of a print unit shows.
#pragma once

#include "print/work_area.h"

namespace zq::print {

// Walks the rows in the order shown, following every rebasing row, and fills their `figures`.
void ComputeFigures(COMPRI& pr);

}  // namespace zq::print
