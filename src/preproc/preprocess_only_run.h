// The run that writes the expanded script to a file in place of compiling it.
#pragma once

#include "framework/run_context.h"

namespace zq::preproc {

// The pre-process-only run: writes the expanded script to its " Output.txt" file and frees the
// state. Every failure sets the stop flag; -1 means that the output could not be made.
int PPOnlyRun(RunContext& run);

}  // namespace zq::preproc
