// What went wrong in a run, and where. The library leaves that in three places: the log, the
// listing (which alone has the compiler's line numbers) and the script's control section.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/files/log_tail.h"
#include "zq/zq.h"

namespace zq::host {

struct FinishedRun {
  std::string script;                            // Its full path.
  std::span<const std::string_view> parameters;  // Those of the command line.
  bool succeeded = false;
  HostStatus status{};
  LogTail::Lines log;
};

struct Finding {
  std::string place;  // "file:line" where there is a line to name.
  std::string message;
  std::vector<std::string> details;
  std::string hint;  // In place of the message's usual hint, which would mislead here.
  int times = 1;
};

struct Findings {
  // In the order of the run.
  std::vector<Finding> list;
  // Of all stages, whereas the status record counts only the last.
  int compileWarnings = 0;
  int compileErrors = 0;
  std::int64_t rejectedRecords = 0;
  bool stoppedByUser = false;
};

Findings GatherFindings(const FinishedRun& run);

}  // namespace zq::host
