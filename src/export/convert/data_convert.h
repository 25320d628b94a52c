// The dialog that copies raw data files and converts them between layouts.
#pragma once

#include "framework/run_context.h"

namespace zq {

// Returns 0, also when the user cancels, or -1 after a report.
[[nodiscard]] int DataConvert(RunContext& run);

}  // namespace zq
