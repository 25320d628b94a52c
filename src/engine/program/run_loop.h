// Runs a stage's code over its data: a DATA stage once for each raw record, a TABLES stage once for
// each batch of records, a MANIP stage once. How the blocks of a TABLES stage take the records of a
// batch is told atop core/program.h.
#pragma once

#include "engine/core/work_area.h"

namespace zq::engine {

// The outcome is left in the stage's error level and in the stop flag.
void TX_ExecuteStage(COMTXI& tx);

}  // namespace zq::engine
