// A place in a text that the pre-processor reads. A position shares the ownership of its text, so
// it stays valid however long it is kept.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace zq::preproc {

using SharedText = std::shared_ptr<const std::string>;

// How the current character stands to the backquote.
enum class Escape : char {
  None,
  Pending,    // It is a backquote, which protects the next character.
  Protected,  // It is never a bracket, a quote, a separator or a blank to pass over.
};

inline constexpr int kNoSource = 0;
inline constexpr int kSubstitutedText = -1;

struct SourcePosition {
  SharedText text;
  int line = 0;               // From 1.
  std::size_t lineStart = 0;  // What a report takes off `offset` to give a position in the line.
  std::size_t offset = 0;     // Of the next character to read.
  std::size_t end = 0;        // The text is used up when `offset` reaches this.
  int source = kNoSource;     // Files count from 1.
  bool brackets = true;       // False where "[" and "]" are ordinary characters.
  bool quotes = false;        // True where blanks count even inside a construct.
  char current = '\0';
  Escape escape = Escape::None;

  bool InFile() const { return source > kNoSource; }
};

// What is left to read of the text.
inline std::string_view UnreadText(const SourcePosition& place) {
  if (place.offset >= place.end) return {};
  return {place.text->data() + place.offset, place.end - place.offset};
}

}  // namespace zq::preproc
