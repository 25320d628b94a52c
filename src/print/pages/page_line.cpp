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

}  // namespace

void PageLine::Put(int position, std::u16string_view text) {
  for (const char16_t character : text) {
    FillClipped(text_, position, position + 1, character);
    ++position;
  }
}

void PageLine::PutEndingAt(int end, std::u16string_view text) {
  Put(end - static_cast<int>(text.size()), text);
}

void PageLine::Fill(int first, int end, char16_t character) {
  FillClipped(text_, first, end, character);
}

void PageLine::Underline(int first, int end) { FillClipped(underlines_, first, end, u'_'); }

char16_t PageLine::At(int position) const {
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

PageLine& Block::Line() {
  if (!lineOpen) lines.emplace_back();
  lineOpen = true;
  return lines.back();
}

void Block::Append(Block other) {
  std::ranges::move(other.lines, std::back_inserter(lines));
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
  block.lineOpen = false;
  if (count > 0) block.lines.resize(block.lines.size() + count);
}

void PlaceLine(PageLine& line, const TextLine& text, Column column) {
  const int room = column.width - text.leftMargin - text.rightMargin;
  const int length = std::min(text.Length(), room);
  if (length <= 0) return;

  int start = column.left + text.leftMargin;
  if (text.justification == Justification::Centre) start += (room - length) / 2;
  if (text.justification == Justification::Right) start += room - length;
  line.Put(start, std::u16string_view(text.text).substr(0, length));
  for (int i = 0; i < length; ++i) {
    if (text.IsUnderlined(i)) line.Underline(start + i, start + i + 1);
  }
}

void PR_PlaceLines(Block& block, const Composition& text, Column column) {
  for (const TextLine& line : text.lines) {
    PlaceLine(block.Line(), line, column);
    if (!line.merge) PR_EndLine(block);
  }
}

}  // namespace zq::print
