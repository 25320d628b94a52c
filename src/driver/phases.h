// The phase driver: start-up, then the selected phases in their fixed order, up to the first that
// fails. However the run ends, its files are closed and the log says how it went.
#pragma once

#include <string_view>

#include "framework/run_context.h"

namespace zq {

// `options` holds the host's run control parameters.
RunResult RunPhases(RunContext& run, std::string_view options);

}  // namespace zq
