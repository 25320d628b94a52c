// The internal tables file behind the table data: checked before the run writes anything, opened or
// created and grown at each stage's set-up, and written when the phase ends.
#pragma once

#include "engine/core/work_area.h"

namespace zq::engine {

// Before the run writes any file: whether the file that ADDTAB adds to holds the run's tables, and
// the file that ITF= names the tables that the run took over, as the first stage's set-up will
// check them. Returns -1 after a report.
[[nodiscard]] int CheckTablesOfEarlierRuns(COMTXI& tx);

// At each stage's set-up: makes room for its tables; the first call opens or creates the file.
[[nodiscard]] int PrepareTablesStore(COMTXI& tx);

// Writes the table data and marks the file as complete, unless the run has been stopped.
[[nodiscard]] int CloseTablesStore(COMTXI& tx);

}  // namespace zq::engine
