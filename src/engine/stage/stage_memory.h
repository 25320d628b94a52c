// The memory of a stage, and the plan of a TABLES stage's batches.
#pragma once

#include "engine/core/work_area.h"

namespace zq::engine {

// Sizes the records, the raw record and the array temporaries; under INFO, logs the size of each
// area that the stage asks for. Returns -1 after a report.
[[nodiscard]] int AllocateStageMemory(COMTXI& tx);

}  // namespace zq::engine
