// The character reader, and the verbs that every command is read with.
//
// The reader never delivers a line end; it counts them. Inside a construct it also passes over
// blanks that stand outside quotes. Once the run is stopped every read fails.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "preproc/escape_character.h"
#include "preproc/state.h"

namespace zq::preproc {

// Makes the next character current, going back to the stacked places as texts are used up. At the
// end of the script it sets `endOfInput`, which is a failure when anything is still open.
[[nodiscard]] int PPGetChar(ZQPPVARS& pp);

inline char Current(const ZQPPVARS& pp) { return pp.sourcePos.current; }

// Whether the current character is this one and unprotected.
inline bool At(const ZQPPVARS& pp, char c) {
  return pp.sourcePos.current == c && pp.sourcePos.escape != Escape::Protected;
}
inline bool AtOpenBracket(const ZQPPVARS& pp) { return pp.sourcePos.brackets && At(pp, '['); }
inline bool AtCloseBracket(const ZQPPVARS& pp) { return pp.sourcePos.brackets && At(pp, ']'); }

// Reads past the current character when it is this one, given in upper case. False after a failed
// read too; whatever the caller tries next then fails without another report.
bool PPMatchChar(ZQPPVARS& pp, char c);

// Reads past these characters, given in upper case, and reports the first that differs.
[[nodiscard]] int PPMatchWord(ZQPPVARS& pp, std::string_view word);

// Reports it when the current character is not the "]" that ends a construct. It stays current.
[[nodiscard]] int PPCheckClose(ZQPPVARS& pp);

// Reads letters for as long as they go on towards the `keyword` of some entry, and returns the
// entry they spell. Null, without a report, when they spell none. The entries may be in any order.
template <typename Entry, std::size_t N>
const Entry* PPMatchKeyword(ZQPPVARS& pp, const Entry (&entries)[N]) {
  std::string_view spelled;
  for (const Entry& entry : entries) {
    if (!entry.keyword.starts_with(spelled)) continue;
    while (spelled.size() < entry.keyword.size() &&
           PPMatchChar(pp, entry.keyword[spelled.size()])) {
      spelled = entry.keyword.substr(0, spelled.size() + 1);
    }
  }
  for (const Entry& entry : entries) {
    if (entry.keyword == spelled) return &entry;
  }
  return nullptr;
}

// Replaces the constructs that begin at the current character by their expansions, which are then
// read as plain characters, without their blanks.
[[nodiscard]] int PPExpandNested(ZQPPVARS& pp);

// Reads a text argument of at most `limit` bytes, expanding the constructs in it and dropping its
// quotes. It ends at "]", at the terminator outside quotes, or with the text in which it began.
std::optional<std::string> PPGetText(ZQPPVARS& pp, std::size_t limit,
                                     std::optional<char> terminator = std::nullopt);

// A stored text with its constructs expanded and all else, blanks and quotes too, as it stands.
std::optional<std::string> PPExpandText(ZQPPVARS& pp, std::string text);

}  // namespace zq::preproc
