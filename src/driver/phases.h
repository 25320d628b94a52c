// The phase driver: start-up, then the selected phases in their fixed order, up to the first that
// fails. However the run ends, its files are closed and the log says how it went.
#pragma once

#include <string_view>

#include "framework/run_context.h"

namespace zq {

// The last error line of a run that the user stopped.
inline constexpr std::string_view kRunStoppedByUser = "ZQ run stopped by user";

// `options` holds the host's run control parameters.
RunResult RunPhases(RunContext& run, std::string_view options);

}  // namespace zq
