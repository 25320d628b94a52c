// Conversions between ANSI (always Windows-1252), UTF-8 and UTF-16. Malformed input becomes
// U+FFFD, and a character that ANSI lacks becomes '?'; nothing is cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zq {

// The first and the second half of a character beyond U+FFFF.
constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

char16_t AnsiCharToWide(char byte);
char WideCharToAnsi(char16_t unit);

std::u16string AnsiToWide(std::string_view text);
std::u16string Utf8ToWide(std::string_view text);
std::string WideToAnsi(std::u16string_view text);
std::string WideToUtf8(std::u16string_view text);

// ANSI to UTF-8, and back.
std::string LocaleStringToUTF8String(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);

// Case mapping of one UTF-16 unit, the same in every locale.
char16_t WideToUpper(char16_t unit);
char16_t WideToLower(char16_t unit);

// Whether the character is a letter, by the rules of the case mapping.
bool IsLetterCode(char32_t code);

// The length in bytes of the letter that the text begins with, in UTF-8 or in ANSI; 0 when it
// begins with anything else.
std::size_t Utf8LetterLength(std::string_view text);
std::size_t AnsiLetterLength(std::string_view text);

}  // namespace zq
