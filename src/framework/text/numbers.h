// Numbers to text and back, the same in every locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zq {

// Rounded half away from zero to that many decimals. What rounds to zero has no sign.
std::string DoubleToFixed(double x, int decimals);

// The shortest plain form, of about 15 significant digits at most: "2.0", "0.333333333333333".
std::string DoubleToText(double x);

// DoubleToText brought to exactly that many decimals, rounding its digits half up.
std::string DoubleToTextFixed(double x, int decimals);

// 10 to that power, the same double as std::pow(10.0, exponent); quick up to 10^22, which are
// exact.
double PowerOfTen(int exponent);

// Right-aligned in exactly `width` characters. What does not fit becomes a row of '>'.
std::string FormatInt64Field(std::int64_t value, std::size_t width);

// An integer field: blanks, a sign, digits, perhaps a point and zeros, blanks. Blank is 0.
std::optional<std::int64_t> ParseInt64(std::string_view text);

// The integer that the text begins with, after blanks and a sign; 0 when there is none. A value
// too large is clamped to 32 bits.
std::int32_t LeadingInteger(std::string_view text);
// The same, except that it never yields the undefined value: that becomes 0.
std::int32_t SafeAtol(std::string_view text);
// The decimal number that the text begins with, after blanks; 0 when there is none.
double LeadingReal(std::string_view text);

// The pairs of n things.
constexpr std::int64_t PairCount(std::int64_t n) { return n * (n - 1) / 2; }

// The 1-based place of the pair of i and j in the order (1,2), (1,3) ... (1,n), (2,3) ...; 0 when
// they are not two different numbers from 1 to n.
constexpr std::int64_t PairIndex(std::int64_t n, std::int64_t i, std::int64_t j) {
  const std::int64_t low = i < j ? i : j;
  const std::int64_t high = i < j ? j : i;
  if (low < 1 || high > n || low == high) return 0;
  return PairCount(n) - PairCount(n - low + 1) - low + high;
}

}  // namespace zq
