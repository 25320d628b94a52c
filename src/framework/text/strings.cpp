/*
 * Trims, compares, splits, quotes and checks texts without keeping any state between calls.
 * Functions that return views point into the caller's text, which must outlive them; those that
 * return strings make copies. The comparisons that ignore case all rest on one equality test, and
 * both quoting functions on one template.
 */
#include "framework/text/strings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace zq {

std::string Format(const char* format, ...) {
  char shortText[256];
  va_list arguments;
  va_start(arguments, format);
  // vsnprintf returns the full length even when the buffer is too small, and a negative value on
  // failure, which becomes an empty text here.
  const auto length = static_cast<std::size_t>(
      std::max(0, std::vsnprintf(shortText, sizeof shortText, format, arguments)));
  va_end(arguments);
  // 255 characters still fit, since the buffer also holds the closing NUL; 256 need the second
  // pass.
  if (length < sizeof shortText) return {shortText, length};

  std::string text(length, ' ');
  // The first pass used up the argument list, so it has to be started again.
  va_start(arguments, format);
  std::vsnprintf(text.data(), length + 1, format, arguments);
  va_end(arguments);
  return text;
}

std::string ToUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = ToUpper(c);
  return upper;
}

std::string ToLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ToLower(c);
  return lower;
}

bool EqualsNoCase(std::string_view first, std::string_view second) {
  return std::ranges::equal(first, second, [](char a, char b) { return ToUpper(a) == ToUpper(b); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // A text shorter than the prefix stays shorter after the cut, so the comparison fails on length.
  return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

bool StripSuffix(std::string& text, std::string_view suffix) {
  // A text that is nothing but the suffix stays whole: ".csv" does not become empty.
  if (text.size() <= suffix.size() || !EndsWithNoCase(text, suffix)) return false;
  text.resize(text.size() - suffix.size());
  return true;
}

std::string_view RTrim(std::string_view text) {
  // For a text of blanks only, npos + 1 wraps to 0 and the result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::u16string_view RTrimW(std::u16string_view text) {
  return text.substr(0, text.find_last_not_of(u' ') + 1);
}

std::string_view Trim(std::string_view text) {
  // Without the minimum, a blank text would pass npos to substr, which throws.
  return RTrim(text.substr(std::min(text.find_first_not_of(' '), text.size())));
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    // "a,,b," gives "a" and "b".
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

std::string CopyTrimmed(std::string_view text, std::size_t limit) {
  text = text.substr(0, limit);
  // The cut at the NUL comes before the trimming, so blanks in front of the NUL go too.
  return std::string(RTrim(text.substr(0, text.find('\0'))));
}

std::string CopyPadded(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string_view CutUtf8(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  while (limit > 0 && IsContinuationByte(text[limit])) --limit;
  return text.substr(0, limit);
}

std::string SqueezeBlanks(std::string_view text) {
  std::string squeezed;
  char openQuote = 0;
  for (const char c : text) {
    if (openQuote) {
      // Only the same kind of quote closes, so an apostrophe inside double quotes is ordinary
      // text. A quote left open protects everything up to the end.
      if (c == openQuote) openQuote = 0;
    } else if (c == '\'' || c == '"') {
      openQuote = c;
    } else if (c == ' ' || c == '\t') {
      continue;
    }
    squeezed.push_back(c);
  }
  return squeezed;
}

namespace {

template <typename Char>
std::basic_string<Char> QuotedWith(std::basic_string_view<Char> text, Char quote) {
  std::basic_string<Char> quoted(1, quote);
  for (const Char c : text) quoted.append(c == quote ? 2 : 1, c);
  return quoted + quote;
}

}  // namespace

std::string Quoted(std::string_view text, char quote) { return QuotedWith(text, quote); }

std::u16string Quoted(std::u16string_view text, char16_t quote) { return QuotedWith(text, quote); }

void RemoveTagW(std::u16string& text, std::u16string_view tag) {
  if (tag.empty()) return;
  std::u16string kept;
  for (const char16_t unit : text) {
    kept.push_back(unit);
    // Testing after every unit also catches a tag that forms when an inner one goes: with the tag
    // "ab", "aabb" shrinks to nothing in one pass.
    if (kept.ends_with(tag)) kept.resize(kept.size() - tag.size());
  }
  text = std::move(kept);
}

bool IsUtf8Text(std::string_view bytes, bool* allAscii) {
  if (allAscii) *allAscii = true;
  for (std::size_t position = 0; position < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[position++]);
    if (lead < 0x80) continue;
    if (allAscii) *allAscii = false;
    // 80 to BF can only continue a character, C0 and C1 could only begin overlong forms, and leads
    // above F4 lie beyond U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4) return false;
    for (int followers = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3; followers > 0; --followers) {
      if (position == bytes.size() || !IsContinuationByte(bytes[position++])) return false;
    }
  }
  return true;
}

}  // namespace zq
