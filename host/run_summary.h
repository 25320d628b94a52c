// The lines that close a run, so that nobody has to open a file to learn how it went.
#pragma once

#include "findings.h"

namespace zq::host {

// Errors and warnings go to standard error, the outcome of each phase to standard output.
void ShowRunSummary(const FinishedRun& run);

}  // namespace zq::host
