#include "print/text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "framework/text/numbers.h"
#include "print/model/row_values.h"

namespace zq::print {
namespace {

constexpr int kSignificantDigits = 15;

// A magnitude to 15 significant digits, without a point, and the power of ten of the first.
struct SignificantDigits {
  std::string digits;
  int exponent = 0;
};

// SignificantDigits in plain double arithmetic, where it is sure to round as an exact conversion
// does: the product of the magnitude and an exact power of ten is exactly the rounded product plus
// its error, which fma gives, and that sum tells which way the digits round. Nothing for a
// magnitude outside that reach and for a tie, which is left to the exact conversion.
std::optional<SignificantDigits> SignificantDigitsQuickly(double magnitude) {
  constexpr double kLowestDigits = 1e14;
  constexpr double kDigitsEnd = 1e15;
  constexpr int kLargestExactScale = 22;
  constexpr int kTopExponent = kSignificantDigits - 1;
  if (!(magnitude > 0 && magnitude < kDigitsEnd)) return std::nullopt;

  int exponent = 0;
  while (exponent < kTopExponent && magnitude >= PowerOfTen(exponent + 1)) ++exponent;
  for (int scale = kTopExponent - exponent; scale <= kLargestExactScale; ++scale) {
    const double power = PowerOfTen(scale);
    const double product = magnitude * power;
    const double error = std::fma(magnitude, power, -product);
    if (product < kLowestDigits || (product == kLowestDigits && error < 0)) continue;

    // The product lies below 2^50 and its fraction is a multiple of 2^-6, so the first sum is
    // exact.
    const double whole = std::floor(product);
    const double beyondHalf = (product - whole - 0.5) + error;
    if (beyondHalf == 0) return std::nullopt;
    const double digits = whole + (beyondHalf > 0 ? 1 : 0);
    if (digits == kDigitsEnd) {
      return SignificantDigits{std::to_string(static_cast<std::uint64_t>(kLowestDigits)),
                               kTopExponent - scale + 1};
    }
    return SignificantDigits{std::to_string(static_cast<std::uint64_t>(digits)),
                             kTopExponent - scale};
  }
  return std::nullopt;
}

// SignificantDigits by the exact conversion.
SignificantDigits SignificantDigitsExactly(double magnitude) {
  char buffer[32] = {};
  std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude, std::chars_format::scientific,
                kSignificantDigits - 1);
  std::string digits(1, buffer[0]);  // The buffer holds "d.dddddddddddddde+xx".
  digits.append(buffer + 2, kSignificantDigits - 1);
  return {std::move(digits), std::atoi(buffer + kSignificantDigits + 2)};
}

// The digits of a magnitude rounded half up to `decimals` places, without a point or leading zeros.
// Rounding the 15 significant digits, not the binary value, is what makes 0.285 print as .29.
std::string RoundedDigits(double magnitude, int decimals) {
  if (magnitude == 0) return {};
  std::optional<SignificantDigits> significant = SignificantDigitsQuickly(magnitude);
  if (!significant) significant = SignificantDigitsExactly(magnitude);
  std::string& digits = significant->digits;
  const int kept = significant->exponent + 1 + decimals;
  if (kept < 0) return {};

  bool carry = kept < kSignificantDigits && digits[kept] >= '5';
  digits.resize(kept, '0');
  for (int i = kept - 1; carry && i >= 0; --i) {
    carry = digits[i] == '9';
    digits[i] = carry ? '0' : static_cast<char>(digits[i] + 1);
  }
  return carry ? '1' + digits : std::move(digits);
}

// Seconds as the number HHMMSS or HHMM. Rounding comes first, so that no place reaches 60.
double ClockNumber(double seconds, TimeFormat time, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double exact = time == TimeFormat::HoursMinutes ? seconds / 60 : seconds;
  const double units = std::round(exact * scale) / scale;
  const double sixties = std::floor(units / 60);
  const double upper = time == TimeFormat::HoursMinutes
                           ? sixties
                           : std::floor(sixties / 60) * 100 + std::fmod(sixties, 60);
  const double clock = upper * 100 + std::fmod(units, 60);
  return std::isfinite(clock) ? clock : seconds;
}

// What stands between an integer digit and the `following` integer digits on its right; 0: nothing.
char16_t SeparatorBefore(int following, const NumberFormat& format) {
  if (following == 0) return 0;
  switch (format.time) {
    case TimeFormat::HoursMinutesSeconds:
      return following == 2 || following == 4 ? u':' : 0;
    case TimeFormat::HoursMinutes:
      return following == 2 ? u':' : 0;
    case TimeFormat::None:
      break;
  }
  return format.thousands && following % 3 == 0 ? u',' : 0;
}

std::u16string UnsignedText(double magnitude, int decimals, const NumberFormat& format) {
  if (format.time != TimeFormat::None) magnitude = ClockNumber(magnitude, format.time, decimals);
  std::string digits = RoundedDigits(magnitude, decimals);
  const int least = decimals + (decimals == 0 || format.zeroBeforePoint ? 1 : 0);
  if (std::ssize(digits) < least) digits.insert(0, least - digits.size(), '0');

  const int integerDigits = static_cast<int>(digits.size()) - decimals;
  std::u16string text;
  for (int i = 0; i < integerDigits; ++i) {
    text += digits[i];
    if (const char16_t separator = SeparatorBefore(integerDigits - 1 - i, format)) {
      text += separator;
    }
  }
  if (decimals > 0) text += u'.';
  return text.append(digits.begin() + integerDigits, digits.end());
}

NumberText SignedText(double value, int decimals, const NumberFormat& format) {
  NumberText number{UnsignedText(std::abs(value), decimals, format)};
  if (format.percentSign) number.after = u'%';
  if (value >= 0) return number;

  number.text.insert(0, 1, format.parentheses ? u'(' : u'-');
  if (format.parentheses && format.percentSign) number.text += u')';
  if (format.parentheses && !format.percentSign) number.after = u')';
  return number;
}

NumberText CharacterText(char16_t character, NumberOutcome outcome, const NumberFormat& format) {
  if (character == u' ' || format.width < 1) return {};
  const bool percent =
      format.percentSign && format.percentWithCharacters && outcome != NumberOutcome::Missing;
  return {std::u16string(1, character), percent ? u'%' : u'\0', outcome};
}

bool RoundsToZero(double value, const NumberFormat& format) {
  const double magnitude = std::abs(value) / (format.time == TimeFormat::HoursMinutes ? 60 : 1);
  return magnitude < 1 && RoundedDigits(magnitude, format.decimals).empty();
}

}  // namespace

TimeFormat TimeFormatOf(const FormatOptions& opt) {
  const auto time = static_cast<TimeFormat>(opt.Number(Opt::PNS));
  return time == TimeFormat::HoursMinutesSeconds || time == TimeFormat::HoursMinutes
             ? time
             : TimeFormat::None;
}

NumberFormat NumberFormatOf(const FormatOptions& opt, int width, int decimals) {
  return {.width = width,
          .decimals = decimals,
          .percentWithCharacters = opt.IsOn(Opt::PCZ),
          .parentheses = opt.IsOn(Opt::PNN),
          .thousands = opt.IsOn(Opt::CIT),
          .zeroBeforePoint = opt.IsOn(Opt::ZBD),
          .dropDecimals = opt.IsOn(Opt::DPL)};
}

NumberText PR_FormatNumber(double value, const NumberFormat& format) {
  if (!IsNumber(value)) {
    if (format.missing != u'0')
      return CharacterText(format.missing, NumberOutcome::Missing, format);
    value = 0;
  } else if (value == 0) {
    if (format.zero != u'0') return CharacterText(format.zero, NumberOutcome::Zero, format);
  } else if (format.nearZero != u'0' && RoundsToZero(value, format)) {
    return CharacterText(format.nearZero, NumberOutcome::NearZero, format);
  }

  const int fewestDecimals = format.dropDecimals ? 0 : format.decimals;
  for (int decimals = format.decimals; decimals >= fewestDecimals; --decimals) {
    NumberText number = SignedText(value, decimals, format);
    if (std::ssize(number.text) > format.width) continue;
    if (decimals < format.decimals) number.outcome = NumberOutcome::DecimalsDropped;
    return number;
  }
  return {std::u16string(std::clamp(format.width, 0, 2), u'>'), 0, NumberOutcome::TooBig};
}

}  // namespace zq::print
