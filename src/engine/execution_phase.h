// The execute phase: runs the compiled stages over the data and counts the tables.
#pragma once

#include "framework/run_context.h"

namespace zq {

// Returns 0, or -1 after a report.
[[nodiscard]] int TX_ExecutionPhase(RunContext& run);

}  // namespace zq
