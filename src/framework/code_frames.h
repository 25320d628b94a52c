// Code frames: lists of answer codes kept in CSV files of their own and named by FRAME=.
#pragma once

#include <string_view>

#include "framework/state/code_frame.h"

namespace zq {

struct RunContext;

// Adds the frame in this file to the run's frames. Returns -1 after a report.
[[nodiscard]] int ReadCodeFrameFile(RunContext& run, std::string_view name);

// The frame with exactly this name, or null.
const CodeFrame* FindCodeFrame(const RunContext& run, std::string_view name);

}  // namespace zq
