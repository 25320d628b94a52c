// The checks that are made once, when a stage's code is loaded, so that handlers need not make them
// for each record.
#pragma once

#include "engine/core/work_area.h"

namespace zq::engine {

// Whether the instruction may stand in the current stage, and the record words, raw columns,
// variables, arrays and tables that it names are there.
bool IsSound(const COMTXI& tx, const Instruction& in);

}  // namespace zq::engine
