// From run control parameters to the settings of the run.
#pragma once

#include "driver/parameters.h"

namespace zq {

// What must be known before the log is opened: the phases, the encodings and the kinds of output.
void CheckRunParameters(RunContext& run, const ParameterBuffer& parameters);

// Logs the parameters, applies the rest of them and settles every file name. Returns -1 after a
// report, or when the user cancels a dialog.
[[nodiscard]] int ApplyRunParameters(RunContext& run, const ParameterBuffer& parameters);

}  // namespace zq
