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

// Once every parameter is settled, before any file but the log is opened: names the files that the
// run writes and refuses the run when one of them is a file that it reads, or a punch file is
// another file of the run. Then deletes the internal files that the selected phases are about to
// supersede, and has the code file record the raw data that a run without the compile reads.
[[nodiscard]] int SettleOwnFiles(RunContext& run);

// IDF= and ITF=: the scripts whose results this one carries on from.
[[nodiscard]] int SettleEarlierRuns(RunContext& run, const ParameterBuffer& parameters);

// OUTPUT= and NEWTAB.
[[nodiscard]] int SettleOutputBase(RunContext& run, const ParameterBuffer& parameters);

}  // namespace zq
