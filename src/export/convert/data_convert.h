// The dialog that copies raw data files and converts them between layouts.
#pragma once

#include "framework/run_context.h"

namespace zq {

// Runs the dialog until it is closed. Returns -1 when any conversion that the user asked for was
// refused or failed; to cancel is no failure.
[[nodiscard]] int DataConvert(RunContext& run);

}  // namespace zq
