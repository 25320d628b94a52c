// The export phase: writes the internal data and its metadata for other packages.
#pragma once

#include "framework/run_context.h"

namespace zq {

// Runs one export request. Returns 0, also when the user cancels it, or -1 after a report.
[[nodiscard]] int EX_ExportPhase(RunContext& run, const ExportEntry& entry);

}  // namespace zq
