/*
 * Holds the rules for comparing names, changing case and reading whole numbers, working in the
 * run's encoding where letters matter.
 */
#include "preproc/text_rules.h"

#include <algorithm>

#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq::preproc {

std::u16string FoldCase(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& unit : folded) unit = WideToLower(unit);
  return folded;
}

std::u16string FoldCase(const RunContext& run, std::string_view text) {
  return FoldCase(TextToWide(run, text));
}

std::u16string FoldNameCase(const RunContext& run, std::string_view name) {
  std::u16string folded = TextToWide(run, name);
  // Going through upper case first gives letters that share a capital the same key, even where
  // lower case alone keeps them apart. Keys made here and by FoldCase can therefore differ, and a
  // table needs one of them throughout.
  for (char16_t& unit : folded) unit = WideToLower(WideToUpper(unit));
  return folded;
}

std::size_t LetterLength(const RunContext& run, std::string_view text) {
  return run.zqvars.utf8Text ? Utf8LetterLength(text) : AnsiLetterLength(text);
}

std::string InLetterCase(const RunContext& run, std::string_view text, LetterCase wanted) {
  std::u16string wide = TextToWide(run, text);
  for (char16_t& unit : wide) {
    const char16_t mapped = wanted == LetterCase::Upper ? WideToUpper(unit) : WideToLower(unit);
    // ANSI has letters whose other case it lacks.
    if (run.zqvars.utf8Text || AnsiCharToWide(WideCharToAnsi(mapped)) == mapped) unit = mapped;
  }
  return WideToText(run, wide);
}

std::optional<std::int32_t> PPParseInteger(std::string_view text) {
  constexpr std::int32_t kMostBeforeAnotherDigit = 100'000'000;

  text = Trim(text);
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text = Trim(text.substr(1));

  const std::size_t point = std::min(text.find('.'), text.size());
  // Only zeros may follow the point: "12.00" is 12, "12.5" is refused.
  if (text.find_first_not_of('0', point + 1) != std::string_view::npos) return std::nullopt;

  std::int32_t value = 0;
  for (const char c : text.substr(0, point)) {
    // Checked before each multiplication, so the largest result is 1000000009 and the value cannot
    // overflow. With no digits at all, as in an empty text or a lone sign, the result is 0.
    if (!IsDigit(c) || value > kMostBeforeAnotherDigit) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

}  // namespace zq::preproc
