// The files that tie a run to earlier ones, and the name of its outputs. Each function returns -1
// after a report, or when the user cancels a dialog.
#pragma once

#include "driver/parameters.h"

namespace zq {

// A run that does not compile keeps its outputs off every file that the compile of its code read,
// as its code file records them. Refused when that record is damaged.
[[nodiscard]] int ProtectWhatTheCompileRead(RunContext& run);

// A phase that is left out must have left its file in an earlier run.
[[nodiscard]] int CheckSkippedPhases(RunContext& run);

// Deletes the internal files beside the script that the selected phases are about to supersede.
void DeleteStaleInternalFiles(RunContext& run);

// IDF= and ITF=: the scripts whose results this one carries on from.
[[nodiscard]] int SettleEarlierRuns(RunContext& run, const ParameterBuffer& parameters);

// OUTPUT= and NEWTAB.
[[nodiscard]] int SettleOutputBase(RunContext& run, const ParameterBuffer& parameters);

}  // namespace zq
