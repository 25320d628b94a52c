/*
 * Converts text between Windows-1252, UTF-8 and UTF-16, and maps case and recognises letters.
 * Conversions from UTF-8 and UTF-16 decode one character at a time through NextUtf8 or NextUtf16,
 * which move on a position that the caller holds, and then encode it for the target. Both consume
 * at least one unit even when the input is malformed, so the loops around them end. ANSI input
 * needs no decoder: each byte is one character, looked up directly.
 */
#include "platform/code_page.h"

#include <wctype.h>

#include <algorithm>

#include "platform/system_locale.h"

namespace zq {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kFirstPaired = 0x10000;
constexpr char32_t kLastCode = 0x10FFFF;

// The bytes 0x80 to 0x9F, the only ones whose code differs from their value. The five that the code
// page leaves open stand for themselves, so every byte survives a round trip.
constexpr std::u16string_view kAnsiSpecials =
    u"\x20AC\x0081\x201A\x0192\x201E\x2026\x2020\x2021\x02C6\x2030\x0160\x2039\x0152\x008D\x017D"
    u"\x008F\x0090\x2018\x2019\x201C\x201D\x2022\x2013\x2014\x02DC\x2122\x0161\x203A\x0153\x009D"
    u"\x017E\x0178";

constexpr bool IsSurrogate(char32_t code) { return IsHighSurrogate(code) || IsLowSurrogate(code); }

// The position must be inside the text. After a broken sequence it rests on the byte that did not
// fit, which is then read afresh: E2 82 41 gives U+FFFD and then "A".
char32_t NextUtf8(std::string_view text, std::size_t& position) {
  const auto lead = static_cast<unsigned char>(text[position++]);
  if (lead < 0x80) return lead;
  // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could begin only overlong forms, and
  // leads above 0xF4 would pass U+10FFFF.
  if (lead < 0xC2 || lead > 0xF4) return kReplacement;

  const int followers = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  // Keeps the payload bits of the lead: 0x1F for one follower, 0x0F for two, 0x07 for three.
  char32_t code = lead & (0x3F >> followers);
  for (int i = 0; i < followers; ++i) {
    if (position == text.size() || (text[position] & 0xC0) != 0x80) return kReplacement;
    code = code << 6 | (text[position++] & 0x3F);
  }
  // Indexed by the number of followers, to refuse overlong forms: E0 80 80 decodes to 0, which is
  // below 0x800.
  constexpr char32_t kLowestCode[] = {0, 0x80, 0x800, kFirstPaired};
  const bool valid = code >= kLowestCode[followers] && code <= kLastCode && !IsSurrogate(code);
  return valid ? code : kReplacement;
}

char32_t NextUtf16(std::u16string_view text, std::size_t& position) {
  const char32_t unit = text[position++];
  if (!IsSurrogate(unit)) return unit;
  if (IsLowSurrogate(unit) || position == text.size()) return kReplacement;
  const char32_t low = text[position];
  // The position stays on this unit, so a character after an unpaired high surrogate is not lost.
  if (!IsLowSurrogate(low)) return kReplacement;
  ++position;
  // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
  return kFirstPaired + ((unit - kFirstHighSurrogate) << 10) + (low - kFirstLowSurrogate);
}

void AppendUtf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text.push_back(static_cast<char>(code));
    return;
  }
  const int followers = code < 0x800 ? 1 : code < kFirstPaired ? 2 : 3;
  constexpr char32_t kLeadBits[] = {0, 0xC0, 0xE0, 0xF0};
  // U+20AC has two followers: the lead is 0xE0 | 0x2, and the loop adds 0x82 and 0xAC.
  text.push_back(static_cast<char>(kLeadBits[followers] | code >> (6 * followers)));
  for (int i = followers - 1; i >= 0; --i) {
    text.push_back(static_cast<char>(0x80 | (code >> (6 * i) & 0x3F)));
  }
}

// Most text is ASCII, which has the same units in every encoding.
template <typename Result, typename Char>
Result LeadingAscii(std::basic_string_view<Char> text) {
  // Where char is signed, a byte from 0x80 up converts to a huge code, so it fails the test as it
  // should.
  const auto isAscii = [](Char unit) { return static_cast<char32_t>(unit) < 0x80; };
  // One unit in gives one unit out, so callers can take the size of the result as the position to
  // go on from.
  return Result(text.begin(), std::ranges::find_if_not(text, isAscii));
}

char CodeToAnsi(char32_t code) {
  // Without the test the cast would cut U+10041 to "A".
  return code < kFirstPaired ? WideCharToAnsi(static_cast<char16_t>(code)) : '?';
}

locale_t CaseRules() {
  static const platform::SystemLocale rules(LC_CTYPE_MASK, "C.UTF-8");
  return rules.get();
}

}  // namespace

char16_t AnsiCharToWide(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= 0x80 && value < 0xA0 ? kAnsiSpecials[value - 0x80] : value;
}

char WideCharToAnsi(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
  // U+20AC is found at index 0 and becomes 0x80. U+0080 is not in the table and becomes '?'.
  const std::size_t index = kAnsiSpecials.find(unit);
  return index == kAnsiSpecials.npos ? '?' : static_cast<char>(0x80 + index);
}

std::u16string AnsiToWide(std::string_view text) {
  std::u16string wide(text.size(), u' ');
  std::ranges::transform(text, wide.begin(), AnsiCharToWide);
  return wide;
}

std::u16string Utf8ToWide(std::string_view text) {
  auto wide = LeadingAscii<std::u16string>(text);
  for (std::size_t position = wide.size(); position < text.size();) {
    const char32_t code = NextUtf8(text, position);
    if (code < kFirstPaired) {
      wide.push_back(static_cast<char16_t>(code));
    } else {
      wide.push_back(static_cast<char16_t>(kFirstHighSurrogate + ((code - kFirstPaired) >> 10)));
      // Needs no subtraction, since the low ten bits of 0x10000 are zero: U+1F600 gives 0xDC00 +
      // 0x200.
      wide.push_back(static_cast<char16_t>(kFirstLowSurrogate + (code & 0x3FF)));
    }
  }
  return wide;
}

std::string WideToAnsi(std::u16string_view text) {
  std::string ansi;
  ansi.reserve(text.size());
  for (std::size_t position = 0; position < text.size();) {
    // A surrogate pair ends as a single '?', so the result can be shorter than the input.
    ansi.push_back(CodeToAnsi(NextUtf16(text, position)));
  }
  return ansi;
}

std::string WideToUtf8(std::u16string_view text) {
  auto utf8 = LeadingAscii<std::string>(text);
  for (std::size_t position = utf8.size(); position < text.size();) {
    AppendUtf8(utf8, NextUtf16(text, position));
  }
  return utf8;
}

std::string LocaleStringToUTF8String(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (const char byte : text) AppendUtf8(utf8, AnsiCharToWide(byte));
  return utf8;
}

std::string Utf8ToAnsi(std::string_view text) {
  std::string ansi;
  ansi.reserve(text.size());
  for (std::size_t position = 0; position < text.size();) {
    ansi.push_back(CodeToAnsi(NextUtf8(text, position)));
  }
  return ansi;
}

char16_t WideToUpper(char16_t unit) { return static_cast<char16_t>(towupper_l(unit, CaseRules())); }

char16_t WideToLower(char16_t unit) { return static_cast<char16_t>(towlower_l(unit, CaseRules())); }

bool IsLetterCode(char32_t code) {
  // The decoders return U+FFFD for malformed input, which must not pass for a letter.
  return code != kReplacement && iswalpha_l(static_cast<wint_t>(code), CaseRules()) != 0;
}

std::size_t Utf8LetterLength(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t length = 0;
  // `length` serves as the read position, so after the call it is the size of the character, such
  // as 2 for "é".
  return IsLetterCode(NextUtf8(text, length)) ? length : 0;
}

std::size_t AnsiLetterLength(std::string_view text) {
  return !text.empty() && IsLetterCode(AnsiCharToWide(text.front())) ? 1 : 0;
}

}  // namespace zq
