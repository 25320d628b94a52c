// The script, one character at a time: the pre-processor's lines joined, without their comments.
//
// A line is taken from the pre-processor only when a character of it is wanted, and is listed when
// the current character enters it. Running out of script aborts the compile; from then on, and
// whenever the run is stopping, every character is kEndOfInput, so a loop that skips to some
// character must also test Stopped().
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "framework/messages/catalogues.h"
#include "preproc/escape_character.h"

namespace zq::compiler {

struct COMRTI;

inline constexpr char kEndOfInput = '\x1A';
using preproc::kBackquote;

enum class ReadMode { NextChar, NextNonBlank };

// Moves to the next character.
void rtgetc(COMRTI& rt, ReadMode mode = ReadMode::NextNonBlank);

// Moves on only when the current character is a blank.
void SkipBlank(COMRTI& rt);

// The current character, in upper case and as written.
char Current(const COMRTI& rt);
char Raw(const COMRTI& rt);

// The nth non-blank character after the current one, in upper case; 0 beyond the script.
char Peek(COMRTI& rt, int n = 1);

// Whether only blanks and comments follow the current character.
bool AtLastCharacter(COMRTI& rt);

// The non-blank characters, as written, from the current one up to `stop`, at most `limit` of them.
// Consumes nothing.
std::string PeekUpTo(COMRTI& rt, char stop, std::size_t limit);

// Whether the input spells the upper-case word, blanks aside. Only rtkeywd then consumes it.
bool LookingAt(COMRTI& rt, std::string_view word);
bool rtkeywd(COMRTI& rt, std::string_view word);

// Consumes the character if it is the current one.
bool rtaccept(COMRTI& rt, char wanted);

// Consumes the character, or fails with the diagnostic.
[[nodiscard]] int rtexpect(COMRTI& rt, char wanted, RunMessage otherwise);
[[nodiscard]] inline int OpenBracket(COMRTI& rt) {
  return rtexpect(rt, '(', RunMessage::ExpectedParenthesis);
}
[[nodiscard]] inline int CloseBracket(COMRTI& rt) {
  return rtexpect(rt, ')', RunMessage::ExpectedParenthesis);
}

// Consumes the comma that ends a statement. Nothing may fail after it: the classifier would skip
// the next statement.
[[nodiscard]] int EndStatement(COMRTI& rt);

inline bool IsOneOf(char c, std::string_view characters) {
  return characters.find(c) != std::string_view::npos;
}

// Whether the current character opens a label text.
inline bool AtQuote(const COMRTI& rt) { return Current(rt) == '\'' || Current(rt) == '"'; }

// Lists the rest of the script, which is not compiled: the comments that follow its last
// character, or whatever follows a stage that ends it.
void ListRemainingLines(COMRTI& rt);

}  // namespace zq::compiler
