// The lines that close a run, so that nobody has to open a file to learn how it went.
#pragma once

#include "framework/messages/log_tail.h"
#include "zq/zq.h"

namespace zq::host {

// Error lines go to standard error, the outcome of each phase to standard output.
void ShowRunSummary(bool succeeded, const HostStatus& status, const LogTail::Lines& log);

}  // namespace zq::host
