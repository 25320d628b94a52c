// Start-up: the run control parameters of the host's options and of the script's control section.
// The host's are read first, and the first setting of a parameter wins.
#pragma once

#include <string_view>

#include "driver/parameters.h"

namespace zq {

// The words that end the log line which closes start-up.
inline constexpr std::string_view kStartupCompleted = " startup completed";

// `script` is the script's whole text, as UTF-8. Returns -1 after a report.
[[nodiscard]] int ZQStartup(RunContext& run, StartupPass pass, std::string_view options,
                            std::string_view script);

}  // namespace zq
