// Reads a TABLES stage's records, in batches, from the run's own internal data file or from those
// that IDF= names.
#pragma once

#include "engine/core/work_area.h"

namespace zq::engine {

// Checks that each file is complete and suits the stage, and counts the records to read.
[[nodiscard]] int CheckDataFilesToRead(COMTXI& tx);

// Fills `tx.records` with the next batch. False when no record is left, or after a failure, which
// aborts the run.
[[nodiscard]] bool TX_ReadIdfBatch(COMTXI& tx);

}  // namespace zq::engine
