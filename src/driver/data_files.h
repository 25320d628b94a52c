// The raw data files of a run: the inputs A to D and the punch files. A file's extension gives its
// layout, which must agree with CSVDATA and BINARYDATA and otherwise switches the fitting one on.
#pragma once

#include "driver/parameters.h"

namespace zq {

// Returns -1 after a report, or when the user cancels a dialog.
[[nodiscard]] int SettleDataFiles(RunContext& run, const ParameterBuffer& parameters);

// Makes the punch files that were chosen in the dialog, once the run has found that none of them
// is another of its files. Returns -1 after a report, or when the user gives up.
[[nodiscard]] int CreateChosenPunchFiles(RunContext& run);

}  // namespace zq
