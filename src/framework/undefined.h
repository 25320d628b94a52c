// The values that stand for "undefined", and conversions that keep a value undefined.
#pragma once

#include <cstdint>
#include <limits>

namespace zq {

inline constexpr double kUndefinedReal = std::numeric_limits<double>::lowest();
// What data and labels files of the older layout hold for an undefined real.
inline constexpr double kOldUndefinedReal = -1.23456789e34;
inline constexpr float kUndefinedFloat = -std::numeric_limits<float>::infinity();
inline constexpr std::int32_t kUndefinedInt32 = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int64_t kUndefinedInt64 = std::numeric_limits<std::int64_t>::min();

constexpr std::int64_t Missing32To64(std::int32_t value) {
  return value == kUndefinedInt32 ? kUndefinedInt64 : value;
}

// A defined value keeps its low 32 bits.
constexpr std::int32_t Missing64To32(std::int64_t value) {
  return value == kUndefinedInt64 ? kUndefinedInt32 : static_cast<std::int32_t>(value);
}

}  // namespace zq
