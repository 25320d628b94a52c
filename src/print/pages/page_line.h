// Printed lines in the making. Nothing here touches a file, so a piece of a table can be laid out,
// measured, and then written or thrown away. Positions count from 0; a write outside the line is
// dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "print/text/composition.h"

namespace zq::print {

inline constexpr int kPageLineLength = 1005;

class PageLine {
 public:
  void Put(int position, std::u16string_view text);
  void Put(int position, char16_t character) { Put(position, {&character, 1}); }
  // So that the text's last character stands just before `end`.
  void PutEndingAt(int end, std::u16string_view text);
  void Fill(int first, int end, char16_t character);
  void Underline(int first, int end);

  char16_t At(int position) const;
  bool IsBlank(int first, int end) const;

  const std::u16string& text() const { return text_; }
  // '_' under each underlined position, up to the last of them.
  const std::u16string& underlines() const { return underlines_; }

  bool operator==(const PageLine&) const = default;

 private:
  std::u16string text_;
  std::u16string underlines_;
};

// What has been printed that the foot of the page explains.
struct FootMarks {
  bool legendNeeded = false;
  bool zeroSeen = false;
  bool nearZeroSeen = false;
  bool undefinedSeen = false;

  void Add(const FootMarks& other);
};

// What did not fit, to be reported at the end of the unit.
struct OverflowCounts {
  int decimalsDiscarded = 0;
  int valuesTooBig = 0;
  int horizontal = 0;

  void Add(const OverflowCounts& other);
};

// Lines that stay together on a page.
struct Block {
  std::vector<PageLine> lines;
  bool lineOpen = false;   // More may be put on the last line.
  bool pageThrow = false;  // It must begin a page.
  FootMarks marks;
  OverflowCounts overflowCounts;

  int Height() const { return static_cast<int>(lines.size()); }
  // The open line; a new one when none is open.
  PageLine& Line();
  void Append(Block other);
};

// Ends the open line; without one, adds an empty line.
void PR_EndLine(Block& block);
void PR_BlankLines(Block& block, int count);

// Where a text goes: its margins and justification act within these positions.
struct Column {
  int left = 0;
  int width = 0;
};

// Puts one line of text on a page line, cut to the room between its margins.
void PlaceLine(PageLine& line, const TextLine& text, Column column);

// Adds all lines of the text, the first to the open line. A line with <J+> stays open. A line
// aligned on the left that would overwrite or touch text already on its line follows that text
// after a blank instead, cut at the column's end.
void PR_PlaceLines(Block& block, const Composition& text, Column column);

}  // namespace zq::print
