// Conversions between the engine's reals and integers. Halves round away from zero.
#pragma once

#include <cstdint>

#include "framework/undefined.h"

namespace zq::engine {

inline constexpr double kMaxRegisterInteger = 1e18;
inline constexpr double kMaxInt32Value = 1e9;  // Also the limit of subscripts and bit numbers.

// `x` must lie within the range of the result.
constexpr std::int64_t RoundToInteger(double x) {
  const auto whole = static_cast<std::int64_t>(x);
  const double fraction = x - static_cast<double>(whole);
  return whole + (fraction >= 0.5) - (fraction <= -0.5);
}

// False for a NaN too.
constexpr bool WithinLimit(double x, double limit) { return x >= -limit && x <= limit; }

// Whether an integer that has been through a double is too long to have come out unchanged.
constexpr bool MayLackDigits(std::int64_t value) {
  constexpr std::int64_t kExactLimit = std::int64_t{1} << 53;
  return value >= kExactLimit || (value <= -kExactLimit && value != kUndefinedInt64);
}

constexpr double IntegerToReal(std::int64_t value) {
  return value == kUndefinedInt64 ? kUndefinedReal : static_cast<double>(value);
}

}  // namespace zq::engine
