// Turns a stage's code into instructions, each checked once and bound to its handler.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/work_area.h"

namespace zq::engine {

// The stage's records, arrays and tables must have their sizes. Returns -1 after reporting the
// first faulty instruction.
[[nodiscard]] int LoadProgram(COMTXI& tx, std::vector<std::uint16_t> code);

}  // namespace zq::engine
