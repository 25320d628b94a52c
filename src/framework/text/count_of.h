// A count with its noun, in the singular for one.
#pragma once

#include <string>
#include <string_view>

namespace zq {

// "1 occurrence", "2 occurrences".
inline std::string CountOf(long long count, std::string_view noun) {
  return std::to_string(count) + ' ' + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace zq
