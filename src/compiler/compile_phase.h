// The compile phase: from the script to the code file and the labels file.
#pragma once

#include "framework/run_context.h"

namespace zq {

// Returns 0, or -1 after a report.
[[nodiscard]] int COMRTI(RunContext& run);

}  // namespace zq
