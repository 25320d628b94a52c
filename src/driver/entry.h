// Where a run begins and ends. Each call builds a run context of its own and frees all it held; the
// process's current folder and locale are left as they are.
#pragma once

#include <string_view>

#include "zq/zq.h"

namespace zq {

inline constexpr std::string_view kVersion = "26.2.1";

// The body of ZQRunNowInC.
[[nodiscard]] int RunCommandLine(std::string_view commandLine, HostStatus& status);

// The convert mode: no script and no log, only the dialog that copies and converts raw data files.
[[nodiscard]] int RunDataConvert(HostStatus& status);

}  // namespace zq
