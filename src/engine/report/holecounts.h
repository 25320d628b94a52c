// COUNT: how often each punch or character stands in each column of a range.
#pragma once

#include "engine/core/work_area.h"

namespace zq::engine {

// Adds the current record, with its weight.
Flow CountHoles(COMTXI& tx, const Instruction& in);

// Writes the pages of one COUNT statement to the report.
void PrintHolecount(COMTXI& tx, const Instruction& in);

}  // namespace zq::engine
