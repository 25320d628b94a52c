// Splits a text into lines. Lines are cut from the end backwards, so that it is the first line
// that comes out short, and are then evened out.
#pragma once

#include <string_view>
#include <vector>

namespace zq::print {

inline constexpr int kMaxWrapPieces = 20;

struct WrapRules {
  int width = 1;
  int overflowIndent = 0;   // Every line but the first is this much narrower; below `width`.
  bool keepBlanks = false;  // PBL: only one blank is dropped at each end of a line.
};

struct WrapPiece {
  int start = 0;
  int length = 0;
};

struct Wrapping {
  std::vector<WrapPiece> pieces;  // In reading order; none for a blank text.
  bool complete = true;           // False when the start of the text was left over.
};

// Lines end after a blank, a comma or a slash where they can, and never inside a character.
Wrapping PR_WrapLabelText(std::u16string_view text, const WrapRules& rules);

}  // namespace zq::print
