// The export phase: writes the internal data and its metadata for other packages.
#pragma once

#include "framework/run_context.h"

namespace zq {

// Runs one export request. Returns 0, also when the user cancels it, or -1 after a report. A
// failure stops the run only when it sets the stop flag itself, so that later requests can go on.
[[nodiscard]] int EX_ExportPhase(RunContext& run, const ExportEntry& entry);

}  // namespace zq
