// The start of a compile, up to the first stage.
#pragma once

namespace zq::compiler {

struct COMRTI;

// Begins the listing, the code file and the labels file, and reads past the script's control
// section. Returns -1 after a report.
[[nodiscard]] int rtmn0(COMRTI& rt);

}  // namespace zq::compiler
