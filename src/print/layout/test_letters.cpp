/*
 * Reads a column's own letter and test list from the end of its label, and makes the tests between
 * columns mutual. ReadTestLetters must have run for all columns before PR_ColTestLetters compares
 * their letters.
 */
#include "print/layout/test_letters.h"

namespace zq::print {
namespace {

constexpr std::size_t kMostTestLetters = 10;
constexpr char16_t kEveryColumn = u'?';
constexpr std::u16string_view kNotInLetters = u"0123456789 +-.";

// What stands between the last pair of '+'. A blank cancels a list that is open.
std::u16string_view LastList(std::u16string_view text) {
  std::u16string_view list;
  std::size_t opened = text.npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u' ') opened = text.npos;
    if (text[i] != u'+') continue;
    if (opened == text.npos) {
      // A new opening discards the earlier list, so "+AB+ +C" yields nothing, while "+A +BC+"
      // yields "BC".
      list = {};
      opened = i;
    } else {
      list = text.substr(opened + 1, i - opened - 1);
      opened = text.npos;
    }
  }
  return list;
}

void AddReciprocal(const ColLabelEntry& own, char16_t wanted, std::span<ColLabelEntry> later) {
  for (ColLabelEntry& other : later) {
    if (other.letter.empty() || (wanted != kEveryColumn && other.letter.front() != wanted))
      continue;
    std::u16string& list = other.testLetters;
    // A list that already holds the wildcard needs no letter, and the search ends here for the
    // remaining columns too.
    if (wanted == kEveryColumn && list.find(kEveryColumn) != list.npos) return;
    if (list.size() < kMostTestLetters && list.find_first_of(own.letter) == list.npos) {
      list.insert(0, own.letter);
    }
  }
}

}  // namespace

void ReadTestLetters(std::u16string_view lastLine, int longest, ColLabelEntry& column) {
  const std::size_t open = lastLine.rfind(u'(');
  if (open == lastLine.npos) return;
  // Starting two places on demands at least one character between the parentheses.
  const std::size_t close = lastLine.find(u')', open + 2);
  if (close == lastLine.npos) return;
  const std::u16string_view letter = lastLine.substr(open + 1, close - open - 1);
  if (std::ssize(letter) > longest || letter.find_first_of(kNotInLetters) != letter.npos) return;
  column.letter = letter;
  column.testLetters = LastList(lastLine.substr(close + 1)).substr(0, kMostTestLetters);
}

void PR_ColTestLetters(std::span<ColLabelEntry> columns) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const ColLabelEntry& own = columns[i];
    if (!own.IsData()) continue;
    // Only later columns are changed, so the list being walked stays intact.
    for (const char16_t wanted : own.testLetters)
      AddReciprocal(own, wanted, columns.subspan(i + 1));
  }
}

}  // namespace zq::print
