// The compile phase: from the script to the code file and the labels file.
#pragma once

#include "framework/run_context.h"

namespace zq {

// The phase function. Its work area, compiler::COMRTI (compiler/work_area.h), has the same name.
// Returns 0, or -1 after a report.
[[nodiscard]] int COMRTI(RunContext& run);

}  // namespace zq
