// Small operations on texts. "Blank" means the space character only, and case means ASCII case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

// Formats as printf does.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

constexpr bool IsDigit(int c) { return c >= '0' && c <= '9'; }
constexpr bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr char ToUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char ToLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
bool EqualsNoCase(std::string_view first, std::string_view second);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);

// Removes the suffix, in any case, from a text that holds more than it; true when it did.
bool StripSuffix(std::string& text, std::string_view suffix);

// The text without its trailing blanks; Trim drops the leading ones too.
std::string_view RTrim(std::string_view text);
std::u16string_view RTrimW(std::u16string_view text);
std::string_view Trim(std::string_view text);

// The pieces between the separators, without the empty ones.
std::vector<std::string_view> Split(std::string_view text, char separator);

// At most `limit` bytes, up to any NUL, without trailing blanks.
std::string CopyTrimmed(std::string_view text, std::size_t limit);
// Exactly `width` bytes: the text cut, or filled with blanks on the right.
std::string CopyPadded(std::string_view text, std::size_t width);
// Whether the byte continues a UTF-8 character.
constexpr bool IsContinuationByte(char c) { return (c & 0xC0) == 0x80; }
// At most `limit` bytes of a UTF-8 text, never ending inside a character.
std::string_view CutUtf8(std::string_view text, std::size_t limit);

// The text without the blanks and tabs that stand outside single and double quotes.
std::string SqueezeBlanks(std::string_view text);

// The text between two such quotes, with each one inside it doubled.
std::string Quoted(std::string_view text, char quote);
std::u16string Quoted(std::u16string_view text, char16_t quote = u'"');

// Removes the tag until none is left.
void RemoveTagW(std::u16string& text, std::u16string_view tag);

constexpr bool IsAscii(std::string_view bytes) {
  unsigned char all = 0;
  for (const char c : bytes) all |= static_cast<unsigned char>(c);
  return all < 0x80;
}

// True for well-formed UTF-8, plain ASCII included.
bool IsUtf8Text(std::string_view bytes, bool* allAscii = nullptr);

}  // namespace zq
