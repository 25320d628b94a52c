/*
 * Lays out text on lines held in memory. A PageLine keeps its characters and its underlines in two
 * strings, which grow only as far as something is put on them. A Block gathers such lines and
 * knows whether the last one is still open. PR_PlaceLines fills that open line and ends it unless
 * the text merges, so successive texts can share a line.
 */
#include "print/pages/page_line.h"

#include <algorithm>
#include <iterator>

namespace zq::print {
namespace {

void FillClipped(std::u16string& line, int first, int end, char16_t character) {
  first = std::max(first, 0);
  end = std::min(end, kPageLineLength);
  if (first >= end) return;
  if (std::ssize(line) < end) line.resize(end, u' ');
  std::fill(line.begin() + first, line.begin() + end, character);
}

// A text aligned on the left begins at its margin, as at a tab stop, unless what the line holds
// already reaches that far or touches it: then it follows that after a blank, so that nothing is
// overwritten and the two do not run together.
int StartAfterText(const PageLine& line, int start, int length) {
  // The window includes the position before the start, so touching text counts as well. If text
  // fills positions 0 to 11, a text of 5 for position 10 finds its last neighbour at 11 and moves
  // to 13. Each pass moves the start to the right, so the loop ends.
  while (!line.IsBlank(start - 1, start + length)) {
    int last = start + length - 1;
    while (line.At(last) == u' ') --last;
    start = last + 2;
  }
  return start;
}

enum class Beside { Overwrite, Follow };

void PlaceOnLine(PageLine& line, const TextLine& text, Column column, Beside beside) {
  const int room = column.width - text.leftMargin - text.rightMargin;
  int length = std::min(text.Length(), room);
  if (length <= 0) return;

  int start = column.left + text.leftMargin;
  // An odd blank goes to the right: with room for 10, a text of 7 starts one position in.
  if (text.justification == Justification::Centre) start += (room - length) / 2;
  if (text.justification == Justification::Right) start += room - length;
  const bool onLeft =
      text.justification == Justification::Left || text.justification == Justification::Unset;
  if (beside == Beside::Follow && onLeft) {
    start = StartAfterText(line, start, length);
    // Moving the start leaves less room: in a column of 20 from 0 without margins, a text of 10
    // that now starts at 13 is cut to 7. Nothing is placed if the start has passed the end.
    length = std::min(length, column.left + column.width - text.rightMargin - start);
    if (length <= 0) return;
  }
  line.Put(start, std::u16string_view(text.text).substr(0, length));
  for (int i = 0; i < length; ++i) {
    if (text.IsUnderlined(i)) line.Underline(start + i, start + i + 1);
  }
}

}  // namespace

void PageLine::Put(int position, std::u16string_view text) {
  const int first = std::max(position, 0);
  const int end = std::min(position + static_cast<int>(text.size()), kPageLineLength);
  if (first >= end) return;
  if (std::ssize(text_) < end) text_.resize(end, u' ');
  // A negative position cuts the front of the text: five characters put at -2 show the last three,
  // at 0 to 2.
  const auto shown = text.substr(static_cast<std::size_t>(first - position),
                                 static_cast<std::size_t>(end - first));
  std::copy(shown.begin(), shown.end(), text_.begin() + first);
}

void PageLine::PutEndingAt(int end, std::u16string_view text) {
  Put(end - static_cast<int>(text.size()), text);
}

void PageLine::Fill(int first, int end, char16_t character) {
  FillClipped(text_, first, end, character);
}

void PageLine::Underline(int first, int end) { FillClipped(underlines_, first, end, u'_'); }

char16_t PageLine::At(int position) const {
  // Positions outside the line read as blanks, so callers can test any range without knowing the
  // line's length.
  return position >= 0 && position < std::ssize(text_) ? text_[position] : u' ';
}

bool PageLine::IsBlank(int first, int end) const {
  for (int position = first; position < end; ++position) {
    if (At(position) != u' ') return false;
  }
  return true;
}

void FootMarks::Add(const FootMarks& other) {
  legendNeeded |= other.legendNeeded;
  zeroSeen |= other.zeroSeen;
  nearZeroSeen |= other.nearZeroSeen;
  undefinedSeen |= other.undefinedSeen;
}

void OverflowCounts::Add(const OverflowCounts& other) {
  decimalsDiscarded += other.decimalsDiscarded;
  valuesTooBig += other.valuesTooBig;
  horizontal += other.horizontal;
}

// The reference holds only until another line is added, since the vector may then move its lines.
// lineOpen must not be true while the block has no lines.
PageLine& Block::Line() {
  if (!lineOpen) lines.emplace_back();
  lineOpen = true;
  return lines.back();
}

void Block::Append(Block other) {
  std::ranges::move(other.lines, std::back_inserter(lines));
  // Whatever comes next starts a new line, even if the appended block ended with an open one.
  lineOpen = false;
  pageThrow |= other.pageThrow;
  marks.Add(other.marks);
  overflowCounts.Add(other.overflowCounts);
}

void PR_EndLine(Block& block) {
  block.Line();
  block.lineOpen = false;
}

void PR_BlankLines(Block& block, int count) {
  // The open line is closed even when the count is 0, so an option set to zero still separates two
  // texts.
  block.lineOpen = false;
  if (count > 0) block.lines.resize(block.lines.size() + count);
}

void PlaceLine(PageLine& line, const TextLine& text, Column column) {
  PlaceOnLine(line, text, column, Beside::Overwrite);
}

void PR_PlaceLines(Block& block, const Composition& text, Column column) {
  for (const TextLine& line : text.lines) {
    // Line() returns the same line after a merge, also across calls. This is how a text on the
    // left and one on the right come to stand side by side.
    PlaceOnLine(block.Line(), line, column, Beside::Follow);
    if (!line.merge) PR_EndLine(block);
  }
}

}  // namespace zq::print
