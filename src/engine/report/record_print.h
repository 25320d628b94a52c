// PRINT: columns of the raw record in the data report, under a ruler.
#pragma once

#include <string_view>

#include "engine/core/work_area.h"

namespace zq::engine {

inline constexpr std::string_view kColumnRuler =
    "....+....1....+....2....+....3....+....4....+....5"
    "....+....6....+....7....+....8....+....9....+....0";

Flow PrintRecord(COMTXI& tx, const Instruction& in);

}  // namespace zq::engine
