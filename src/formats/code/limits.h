// Limits that the compiler enforces on a script, and that the later phases hold its code to.
#pragma once

#include <cstddef>

namespace zq {

// The raw data files that one stage can read.
inline constexpr int kInputCount = 4;
inline constexpr int kMaxCardNumber = 999;
// The subscripts of an array variable.
inline constexpr std::size_t kMaxDimensions = 3;
// The rims of one rim weighting.
inline constexpr std::size_t kMaxRims = 100;
inline constexpr int kMostQuantiles = 100;
// The levels of a label's ranking control.
inline constexpr int kRankLevels = 8;

}  // namespace zq
