// The value of the run control parameter EXPORT=.
#pragma once

#include <string>
#include <string_view>

#include "framework/run_context.h"

namespace zq {

// requests: request { ";" request }
// request: keyword [ "(DTV=" path ")" ]
// Adds them to the run's exports. Returns -1 after a report.
[[nodiscard]] int AddExportRequests(RunContext& run, std::string_view text);

// The keywords, as in "CSV, QUANTUM, ... or <>".
std::string ExportKeywordList();

}  // namespace zq
