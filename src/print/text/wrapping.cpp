#include "print/text/wrapping.h"

#include <algorithm>

#include "platform/code_page.h"
#include "print/text/composition.h"

namespace zq::print {
namespace {

constexpr int kLeastBalancedWidth = 6;

bool IsBreak(char16_t c) { return c == u' ' || c == u',' || c == u'/'; }

bool IsSecondHalf(char16_t c) { return c == kSecondColumn || IsLowSurrogate(c); }

// A row of one character, which is cut to the width, not wrapped.
bool IsRule(std::u16string_view text) {
  return text.front() != u' ' && text.find_first_not_of(text.front()) == text.npos;
}

int SkipBlanks(std::u16string_view text, int start, int end, const WrapRules& rules) {
  const int limit = rules.keepBlanks ? std::min(end, start + 1) : end;
  while (start < limit && text[start] == u' ') ++start;
  return start;
}

int DropBlanks(std::u16string_view text, int start, int end, const WrapRules& rules) {
  const int limit = rules.keepBlanks ? std::max(start, end - 1) : start;
  while (end > limit && text[end - 1] == u' ') --end;
  return end;
}

// Where the line that ends at `end` begins, when the text from `first` on is longer than `width`.
int LineStart(std::u16string_view text, int first, int end, int width, const WrapRules& rules) {
  int edge = end - (width - rules.overflowIndent);
  if (IsSecondHalf(text[edge])) edge += edge + 1 < end ? 1 : -1;

  for (int i = edge; i < end - 1; ++i) {
    if (IsBreak(text[i])) return rules.keepBlanks ? i + 1 : SkipBlanks(text, i + 1, end, rules);
  }
  // One word fills the line. It stays whole if the full width has room for it.
  for (int start = edge; start > first; --start) {
    if (end - start > rules.width - rules.overflowIndent) return edge;
    if (IsBreak(text[start - 1])) return start;
  }
  return end - first <= rules.width ? first : edge;
}

Wrapping WrapTo(std::u16string_view text, int width, int pieceLimit, const WrapRules& rules) {
  Wrapping result;
  int end = static_cast<int>(text.size());
  const int first = SkipBlanks(text, 0, end, rules);
  while ((end = DropBlanks(text, first, end, rules)) > first) {
    if (std::ssize(result.pieces) == pieceLimit) {
      result.complete = false;
      break;
    }
    const int start = end - first <= width ? first : LineStart(text, first, end, width, rules);
    result.pieces.push_back({start, end - start});
    end = start;
  }
  std::ranges::reverse(result.pieces);
  return result;
}

// The longest line after the first that a narrower width could shorten.
int LongestFlexibleLine(const Wrapping& wrapping, int room) {
  int longest = 0;
  for (std::size_t i = 1; i < wrapping.pieces.size(); ++i) {
    const int length = wrapping.pieces[i].length;
    if (length <= room) longest = std::max(longest, length);
  }
  return longest;
}

}  // namespace

Wrapping PR_WrapLabelText(std::u16string_view text, const WrapRules& rules) {
  if (std::ssize(text) > rules.width && IsRule(text)) return {{{0, rules.width}}};

  int width = rules.width;
  Wrapping best = WrapTo(text, width, kMaxWrapPieces, rules);
  const int count = static_cast<int>(best.pieces.size());
  if (rules.width < kLeastBalancedWidth) return best;

  while (best.pieces.size() > 1 && best.pieces.front().length <= width / 2) {
    width = LongestFlexibleLine(best, width - rules.overflowIndent) - 1;
    if (width <= rules.overflowIndent + 1) break;
    Wrapping narrower = WrapTo(text, width, count, rules);
    if (!narrower.complete) break;
    best = std::move(narrower);
  }
  return best;
}

}  // namespace zq::print
