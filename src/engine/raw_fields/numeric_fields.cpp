/*
 * Turns the text of fields into numbers, with quick paths tried before the general conversion.
 * AnyFieldValue sorts out blank fields, then plain digits, and leaves the rest to ConvertNumber,
 * which gives the value of IFF for whatever ParseNumber refuses. WholeNumber obeys no options and
 * never passes through a double, so WithAllDigits can use it to win back lost digits.
 */
#include "engine/raw_fields/numeric_fields.h"

#include <charconv>
#include <optional>
#include <utility>

#include "engine/core/rounding.h"
#include "engine/record/raw_columns.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

// Digits, a point and digits, few enough for one division of exact numbers to give the nearest
// double. The general conversion is many times slower.
std::optional<double> ShortDecimal(std::string_view text) {
  // Numbers of up to 15 digits, and powers of ten that small, are exact as doubles, so the one
  // division rounds only once. The 1 added below is for the point.
  constexpr std::size_t kExactDigits = 15;
  const std::size_t point = text.find('.');
  if (point == text.npos || text.size() > kExactDigits + 1) return std::nullopt;
  const std::int64_t whole = PlainDigits(text.substr(0, point));
  const std::int64_t fraction = PlainDigits(text.substr(point + 1));
  // PlainDigits gives -1 for an empty part too, so ".5" and "5." go on to the general conversion.
  if (whole < 0 || fraction < 0) return std::nullopt;
  std::int64_t scale = 1;
  for (std::size_t i = point + 1; i < text.size(); ++i) scale *= 10;
  // "12.345" gives 12, 345 and a scale of 1000, thus 12345 / 1000.
  return static_cast<double>(whole * scale + fraction) / static_cast<double>(scale);
}

std::optional<double> ParseNumber(const FormatOptions& options, std::string_view text,
                                  Decimals decimals) {
  // For a text of blanks the search gives npos; the minimum then empties the text, which is
  // refused below.
  if (options.IsOn(Opt::ABF))
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  // Looks at the whole text, so without ANF the minus of an exponent, as in "1E-5", is refused as
  // well.
  if (!options.IsOn(Opt::ANF) && text.find('-') != std::string_view::npos) return std::nullopt;
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);

  // The first character rules out a second sign, and the words for infinity and "not a number".
  if (text.empty() || !(IsDigit(text.front()) || text.front() == '.')) return std::nullopt;
  if (decimals == Decimals::Refused && !std::ranges::all_of(text, IsDigit)) return std::nullopt;
  if (const std::optional<double> value = ShortDecimal(text)) return negative ? -*value : *value;
  double value = 0;
  // The conversion stops at the first character it cannot use, so "12X" succeeds with 12 and only
  // the test of `end` refuses it.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

double ConvertNumber(const RunContext& run, std::string_view text, Decimals decimals) {
  return ParseNumber(run.opt, text, decimals).value_or(OptionReal(run, Opt::IFF));
}

std::int64_t RoundField(double value) {
  return WithinLimit(value, kMaxRegisterInteger) ? RoundToInteger(value) : kUndefinedInt64;
}

std::optional<std::int64_t> WholeNumber(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  // from_chars reads a minus itself but accepts no plus.
  if (text.starts_with('+')) text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::int64_t WithAllDigits(std::int64_t rounded, std::string_view text) {
  // 9007199254740993 becomes 9007199254740992 as a double; reading the text again restores the 3.
  // A text that is no whole number keeps the rounded value.
  return MayLackDigits(rounded) ? WholeNumber(RTrim(text)).value_or(rounded) : rounded;
}

double AnyFieldValue(COMTXI& tx, std::size_t first, std::size_t width, Decimals decimals) {
  // Must come first: a blank text would otherwise be refused as a faulty number and give IFF
  // instead of IFB.
  if (AreColumnsBlank(tx.raw, first, width)) return OptionReal(tx.run, Opt::IFB);
  const std::string_view text = ColumnBytes(tx.raw, first, width, tx.input.scratch);
  if (const std::int64_t value = PlainDigits(text); value >= 0) return static_cast<double>(value);
  return ConvertNumber(tx.run, tx.run.opt.IsOn(Opt::ATF) ? RTrim(text) : text, decimals);
}

void InsertCode(CodeList& list, std::int64_t value) {
  if (!std::in_range<Code>(value)) return;
  const auto code = static_cast<Code>(value);
  const auto end = list.codes.begin() + list.length;
  const auto place = std::lower_bound(list.codes.begin(), end, code);
  // The new code goes to the end and is then rotated into place: 3 7 9 with 5 becomes 3 7 9 5,
  // then 3 5 7 9. When Append refuses, the list stays as it was.
  if ((place == end || *place != code) && list.Append(code)) std::rotate(place, end, end + 1);
}

}  // namespace zq::engine
