/*
 * Turns punch words, one for each column, into characters or lists of punched rows, and text back
 * into words. The single-column conversions and the row tables come from the header; the functions
 * here apply them across a record and keep no state.
 */
#include "formats/raw_data/punch_codes.h"

#include <algorithm>

#include "framework/text/strings.h"

namespace zq {

std::string PunchToChars(std::span<const PunchWord> words) {
  std::string text(words.size(), ' ');
  std::ranges::transform(words, text.begin(), PunchToChar);
  return text;
}

std::string PunchToText(std::span<const PunchWord> words) {
  return std::string(RTrim(PunchToChars(words)));
}

// Text beyond the last word is dropped, and words beyond the text become 0, so nothing of an
// earlier record remains.
void TextToPunch(std::string_view text, std::span<PunchWord> words) {
  const auto rest =
      std::ranges::transform(text.substr(0, words.size()), words.begin(), CharToPunch).out;
  std::fill(rest, words.end(), PunchWord{0});
}

std::string PunchedRows(PunchWord word) {
  std::string rows;
  for (std::size_t row = 0; row < kRowCharacters.size(); ++row) {
    if ((word & RowBit(row)) != 0) rows += kRowCharacters[row];
  }
  return rows;
}

std::string GroupedPunchedRows(PunchWord word) {
  const std::string rows = PunchedRows(word);
  return rows.size() > 1 ? '/' + rows + '/' : rows;
}

// Line n takes the punch number n of each column, counted from the top row marker. A column with
// three punches reaches down three lines, one with a single punch marks only the first. There is a
// first line even when nothing is punched.
std::vector<std::string> PunchRowsDisplay(std::span<const PunchWord> words) {
  const std::string blankLine(words.size(), ' ');
  std::vector<std::string> lines{blankLine};
  for (std::size_t column = 0; column < words.size(); ++column) {
    std::size_t depth = 0;
    for (std::size_t row = 0; row < kRowMarkers.size(); ++row) {
      if ((words[column] & RowBit(row)) == 0) continue;
      if (depth == lines.size()) lines.push_back(blankLine);
      lines[depth++][column] = kRowMarkers[row];
    }
  }
  return lines;
}

// Reverses the low six bits within each byte and leaves the top two in place: 0x0001 becomes
// 0x0020. Both bytes are handled in one pass, and a second call restores the word.
std::uint16_t Gyrate(std::uint16_t word) {
  constexpr int kGroupBits = 6;
  constexpr unsigned kLowBitOfEachByte = 0x0101;
  unsigned result = word & 0xC0C0U;
  for (int bit = 0; bit < kGroupBits; ++bit) {
    result |= (word >> bit & kLowBitOfEachByte) << (kGroupBits - 1 - bit);
  }
  return static_cast<std::uint16_t>(result);
}

}  // namespace zq
