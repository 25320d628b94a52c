// The run control parameters that give a pre-processor index its value before the script is read.
#pragma once

#include <string_view>

#include "framework/run_context.h"

namespace zq::preproc {

// Carries out "name=value" or "name=<>" (ask the user): the statement without its leading "PP".
// Logs the deprecation notes and its own run messages. Returns -1 when the statement is faulty,
// which the caller then reports like any other. The caller ignores such statements outside the
// control pass and for a ".stpn" script.
[[nodiscard]] int PPAssignIndexParameter(RunContext& run, std::string_view assignment);

}  // namespace zq::preproc
