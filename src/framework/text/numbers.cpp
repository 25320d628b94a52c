#include "framework/text/numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "framework/text/strings.h"
#include "framework/undefined.h"

namespace zq {
namespace {

constexpr int kSignificantDigits = 15;
constexpr int kMostDecimals = 30;

// The exact value of x to that many decimals.
std::string PrintFixed(double x, int decimals) {
  constexpr std::size_t kLongestWholePart = 320;
  constexpr int kMostDecimalsOnStack = 64;
  const auto print = [&](char* first, char* last) {
    return std::string(first,
                       std::to_chars(first, last, x, std::chars_format::fixed, decimals).ptr);
  };
  if (decimals <= kMostDecimalsOnStack) {
    std::array<char, kLongestWholePart + kMostDecimalsOnStack> text;
    return print(text.data(), text.data() + text.size());
  }
  std::string text(kLongestWholePart + static_cast<std::size_t>(decimals), ' ');
  return print(text.data(), text.data() + text.size());
}

// Keeps one digit behind the point.
std::string WithoutTrailingZeros(std::string text) {
  const std::size_t point = text.find('.');
  if (point != text.npos) text.resize(std::max(text.find_last_not_of('0'), point + 1) + 1);
  return text;
}

void AddOneToLastDigit(std::string& text) {
  const std::size_t firstDigit = text.starts_with('-') ? 1 : 0;
  for (std::size_t i = text.size(); i-- > firstDigit;) {
    if (text[i] == '.') continue;
    if (text[i] != '9') {
      ++text[i];
      return;
    }
    text[i] = '0';
  }
  text.insert(firstDigit, 1, '1');
}

std::string RightAligned(const std::string& text, std::size_t width) {
  if (text.size() > width) return std::string(width, '>');
  return std::string(width - text.size(), ' ') + text;
}

// Removes leading blanks and a sign; true for a minus.
bool TakeSign(std::string_view& text) {
  text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  return negative;
}

// Of a number beyond the range of a double: whether it is too small, rather than too large.
bool Underflows(std::string_view number) {
  const std::size_t exponent = number.find_first_of("eE");
  if (exponent != number.npos) return number[exponent + 1] == '-';
  return number.find_first_not_of('0') == number.find('.');
}

// The binary digits behind the point of a normal (not subnormal) finite x.
int FractionBitsOfNormal(double x) {
  constexpr int kStoredMantissaBits = std::numeric_limits<double>::digits - 1;
  constexpr int kExponentBias = std::numeric_limits<double>::max_exponent - 1;
  constexpr std::uint64_t kExponentMask = 0x7FF;
  constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kStoredMantissaBits;
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t mantissa = (bits & (kHiddenBit - 1)) | kHiddenBit;
  const int exponent = static_cast<int>((bits >> kStoredMantissaBits) & kExponentMask) -
                       kExponentBias - kStoredMantissaBits;
  return std::max(0, -exponent - std::countr_zero(mantissa));
}

// An integer with a point put that many digits from its end, and the zeros there taken off down
// to one: (-12500, 3) is "-12.5". The decimals are at most the digits of an int64.
std::string FixedPointText(std::int64_t scaled, int decimals) {
  constexpr int kBase = 10;
  constexpr int kMostDigits = std::numeric_limits<std::uint64_t>::digits10 + 1;
  while (decimals > 1 && scaled % kBase == 0) {
    scaled /= kBase;
    --decimals;
  }
  // Digits from the last one back, zeros in front up to one before the point, and a sign.
  std::array<char, kMostDigits + 3> text;
  char* start = text.data() + text.size();
  char* const end = start;
  std::uint64_t rest = scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : scaled;
  for (int written = 0; rest > 0 || written <= decimals; ++written) {
    if (written == decimals && decimals > 0) *--start = '.';
    *--start = static_cast<char>('0' + rest % kBase);
    rest /= kBase;
  }
  if (scaled < 0) *--start = '-';
  return std::string(start, end);
}

// DoubleToText of a number from 1 to 10^15 in size, worked out in integers. x has k binary digits
// behind the point, so its exact value has k decimals, the last a 5. When they fit the 15 places
// after the whole digits, they are the text; otherwise a nonzero decimal always lies among the
// first 30, so the text is x rounded to 15 significant digits. Either way x times 10 to the
// decimals, rounded, is an integer below 2^53 whose digits the text holds.
std::optional<std::string> ShortTextOfMidsizeNumber(double x) {
  constexpr double kLowest = 1;
  constexpr double kHighest = 1e15;
  if (!(std::fabs(x) >= kLowest && std::fabs(x) < kHighest)) return std::nullopt;

  int wholeDigits = 1;
  for (double whole = std::trunc(std::fabs(x)); whole >= PowerOfTen(wholeDigits); ++wholeDigits) {
  }
  const int placesLeft = kSignificantDigits - wholeDigits - (x < 0 ? 1 : 0);
  int decimals = std::max(FractionBitsOfNormal(x), 1);
  if (decimals > placesLeft) decimals = kSignificantDigits - wholeDigits;
  return FixedPointText(static_cast<std::int64_t>(std::round(x * PowerOfTen(decimals))), decimals);
}

}  // namespace

double PowerOfTen(int exponent) {
  constexpr int kLargestExactPower = 22;
  static constexpr std::array<double, kLargestExactPower + 1> kExactPowers = [] {
    std::array<double, kLargestExactPower + 1> powers{};
    double power = 1;
    for (double& entry : powers) {
      entry = power;
      power *= 10;
    }
    return powers;
  }();
  if (exponent >= 0 && exponent <= kLargestExactPower) {
    return kExactPowers[static_cast<std::size_t>(exponent)];
  }
  return std::pow(10.0, exponent);
}

std::string DoubleToFixed(double x, int decimals) {
  decimals = std::max(decimals, 0);
  const double scale = PowerOfTen(decimals);
  // From 2^53 on a double has no fraction to round away, and scaling could only disturb it.
  if (std::fabs(x * scale) < 0x1p53) x = std::round(x * scale) / scale;
  return PrintFixed(x == 0 ? 0.0 : x, decimals);
}

std::string DoubleToText(double x) {
  if (std::optional<std::string> text = ShortTextOfMidsizeNumber(x)) return std::move(*text);
  constexpr std::size_t kLongestExactText = 16;
  std::string exact = DoubleToFixed(x, kMostDecimals);
  const std::size_t point = exact.find('.');
  if (point == exact.npos) return exact;
  exact.resize(std::max<std::size_t>(kMostDecimals + 1, point + 2));
  exact = WithoutTrailingZeros(std::move(exact));
  if (exact.size() <= kLongestExactText) return exact;

  const int pointIndex = static_cast<int>(point);
  if (std::fabs(x) >= 1) {
    const int wholeDigits = pointIndex - (x < 0 ? 1 : 0);
    return WithoutTrailingZeros(DoubleToFixed(x, kSignificantDigits - wholeDigits));
  }
  const int zeros = static_cast<int>(exact.find_first_not_of('0', point + 1) - point - 1);
  return WithoutTrailingZeros(
      DoubleToFixed(x, std::min(kSignificantDigits + zeros, kMostDecimals - pointIndex)));
}

std::string DoubleToTextFixed(double x, int decimals) {
  std::string text = DoubleToText(x);
  if (!std::isfinite(x)) return text;
  if (text.find('.') == text.npos) text += '.';

  const std::size_t length = text.find('.') + 1 + static_cast<std::size_t>(std::max(decimals, 0));
  const bool roundUp = text.size() > length && text[length] >= '5';
  text.resize(length, '0');
  if (roundUp) AddOneToLastDigit(text);
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string FormatInt64Field(std::int64_t value, std::size_t width) {
  return RightAligned(std::to_string(value), width);
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
  constexpr std::int64_t kMostBeforeLastDigit = 1'000'000'000'000'000;
  std::size_t position = 0;
  const auto peek = [&] { return position < text.size() ? text[position] : '\0'; };
  const auto accept = [&](char wanted) { return peek() == wanted && ++position > 0; };
  const auto skipAll = [&](char unwanted) {
    while (peek() == unwanted) ++position;
  };

  skipAll(' ');
  const bool negative = !accept('+') && accept('-');
  std::int64_t value = 0;
  for (; IsDigit(peek()); ++position) {
    if (value > kMostBeforeLastDigit) return std::nullopt;
    value = value * 10 + (peek() - '0');
  }
  if (accept('.')) skipAll('0');
  skipAll(' ');
  if (peek()) return std::nullopt;
  return negative ? -value : value;
}

std::int32_t LeadingInteger(std::string_view text) {
  constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
  const bool negative = TakeSign(text);
  std::int64_t value = 0;
  for (std::size_t i = 0; i < text.size() && IsDigit(text[i]); ++i) {
    value = std::min(value * 10 + (text[i] - '0'), kHighest + 1);
  }
  return static_cast<std::int32_t>(negative ? -value : std::min(value, kHighest));
}

std::int32_t SafeAtol(std::string_view text) {
  const std::int32_t value = LeadingInteger(text);
  return value == kUndefinedInt32 ? 0 : value;
}

double LeadingReal(std::string_view text) {
  const bool negative = TakeSign(text);
  if (text.empty() || !(IsDigit(text.front()) || text.front() == '.')) return 0;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range && !Underflows({text.data(), end})) {
    value = std::numeric_limits<double>::infinity();
  }
  return negative ? -value : value;
}

}  // namespace zq
