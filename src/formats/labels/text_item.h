// Text items: every label, title and special text of a script, as the labels file holds it. An item
// is a list of elements (a row label, a heading, a title); an element is one or more lines and the
// label controls written in it. Placeholders and backquotes stay in the text for its reader.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/labels/labels_file.h"
#include "framework/undefined.h"

namespace zq {

// How an element ends. Within an element every line but the last ends with Line.
enum class TextLevel {
  Empty,   // The whole text is empty.
  Line,    // The text ended with a line delimiter.
  Item,    // A row or column label.
  Header,  // A heading, or the end of a title.
  Overheader,
  Superheader,
};

// Each by the letter that a script writes in angle brackets.
enum class LabelControl : char {
  PrintStats = 'A',
  RebaseTable = 'B',
  PrintCumRow = 'C',
  Decimal = 'D',
  HeaderStats = 'E',
  SetFormats = 'F',
  RankGroup = 'G',
  HighValue = 'H',
  IndentFigures = 'I',
  ResetFormats = 'K',
  LowValue = 'L',
  CarryOverflow = 'O',
  PageThrow = 'P',
  Exclude = 'Q',
  WholeNumbersOnly = 'R',
  Hide = 'S',
  FormatResponse = 'T',
  Underline = 'U',
  ValueScore = 'V',
  PercentagesOnly = 'X',
  PercentAsFigures = 'Y',
  SuppressZero = 'Z',
};

struct LabelControls {
  std::bitset<26> letters;

  // The arguments, each meaningful when its control is set.
  std::int16_t decimal = 0;
  std::int16_t indentFigures = 0;
  std::int16_t carryOverflow = 0;
  std::uint32_t rankGroup = 0;  // One decimal digit for each ranking level.
  double highValue = kUndefinedReal;
  double lowValue = kUndefinedReal;
  double valueScore = kUndefinedReal;
  std::vector<OptionPair> setFormats;      // F=, for the export.
  std::vector<OptionPair> formatResponse;  // T=, for this one label.

  bool Has(LabelControl control) const { return letters[static_cast<char>(control) - 'A']; }
  void Set(LabelControl control) { letters.set(static_cast<char>(control) - 'A'); }
};

struct TextElement {
  std::vector<std::string> lines;  // At least one; in the 8-bit encoding of the compiling run.
  TextLevel level = TextLevel::Item;
  LabelControls controls;

  // Whether it labels a code, and so has a row or column of cells. Headings do not, nor do the
  // labels that ask for a statistic.
  bool IsCounted() const;
};

struct TextItem {
  std::vector<OptionPair> resetFormats;  // K=, for the whole table.
  std::vector<TextElement> elements;
};

Words EncodeTextItem(const TextItem& item);

std::optional<TextItem> ReadTextItem(RunContext& run, FileUnit unit, FilePosition position);

}  // namespace zq
