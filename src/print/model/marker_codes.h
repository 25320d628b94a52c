// The marker codes that a table's cells carry, and the pool that holds the texts of those codes
// that stand for a text.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace zq::print {

// The marker code of a cell. 1 to 4 are the symbols of the levels A to D, negated for a figure
// that is significantly lower.
inline constexpr int kNoMarker = 0;
inline constexpr int kCheckLimitAMarker = 5;
inline constexpr int kCheckLimitBMarker = 6;
inline constexpr int kFirstPoolMarker = 10;  // This and higher codes are texts of the pool.

// The marker texts of one print unit, each held once.
struct MarkerPool {
  std::vector<std::u16string> texts;
  std::unordered_map<std::u16string, int> codes;
  std::size_t length = 1;  // Characters in use, counting a terminator for each text.
  bool overflowReported = false;
};

}  // namespace zq::print
