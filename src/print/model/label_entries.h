// The rows and columns of a print unit, in the order in which they are shown. Labels point into the
// work area's text store, which outlives every entry.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "formats/labels/text_item.h"
#include "framework/undefined.h"
#include "print/model/row_values.h"

namespace zq::print {

// The key of an entry that has nothing to be ranked by; it is ranked last in either direction.
inline constexpr double kUnranked = 1e25;

// The level of a label, and of the three headings that can stand above it.
inline constexpr int kLabelLevel = 2;
inline constexpr int kHeaderLevel = 3;
inline constexpr int kTopHeadingLevel = 5;

// From kLabelLevel to kTopHeadingLevel.
inline int LevelOf(const TextElement& element) {
  return std::max(static_cast<int>(element.level), kLabelLevel);
}

enum class Hide {
  Shown,
  Hidden,   // Not shown, yet it still acts: a hidden row can rebase, a hidden column be a total.
  Dropped,  // Passed over altogether.
};

enum class ColumnKind { Label, Statistic, Heading };

struct ColLabelEntry {
  ColumnKind kind = ColumnKind::Label;
  const TextElement* label = nullptr;  // Null when the column has no text.
  int column = 0;                      // 0 for a heading.
  int level = kLabelLevel;
  Hide hide = Hide::Shown;

  double score = kUndefinedReal;  // <V>
  double rankValue = kUnranked;
  std::uint32_t rankGroup = 0;  // <G>: one decimal digit for each level of ranking.

  bool isTotal = false;           // The columns after it are parts of it.
  bool groupStart = false;        // The first column of a group whose columns are compared.
  bool exclude = false;           // <Q>: no check limits.
  bool wholeNumbersOnly = false;  // <R>
  bool percentagesOnly = false;   // <X>
  bool percentAsFigures = false;  // <Y>
  bool suppressZero = false;      // <Z> or BCS

  // The column's own settings; where there is none the table's option holds.
  std::optional<int> decimalsFig;
  std::optional<int> decimalsPct;
  std::optional<int> marginRight;
  std::optional<bool> pctSignsFig;
  std::array<bool, kPercentKinds.size()> percentOff{};

  int width = 0;
  char16_t cazChar = u' ';  // What stands for zero, nearly zero and undefined.
  char16_t cnzChar = u' ';
  char16_t cuvChar = u' ';

  std::u16string letter;       // Names the column in markers; empty for none.
  std::u16string testLetters;  // The columns it is also tested against; '?' means all.

  int Position() const { return column - 1; }
  bool IsData() const { return column >= kFirstDataColumn; }
  // True for a column whose figures are shown.
  bool IsPrinted() const { return column > 0 && hide == Hide::Shown; }
};

enum class RowKind {
  Row,             // A data row, or the total row.
  UnweightedBase,  // UNR
  EffectiveBase,   // ESR
  PlacedStats,     // Where <A> put the statistics.
  ClosingStats,    // The last entry of a table without <A>.
  Heading,
  UpperHeading,  // Of level 4 or 5, or one that is shown although DIS is off.
};

// What a row of a value table stands for; nothing for the undefined value.
using ListedValue = std::variant<std::monostate, double, std::int64_t, std::u16string>;

struct RowLabelEntry {
  RowKind kind = RowKind::Row;
  const TextElement* label = nullptr;  // Null when the row has no text.
  int row = 0;                         // In the table's cells; 0 when it has none.
  Hide hide = Hide::Shown;
  std::optional<ListedValue> listedValue;  // Only the data rows of a value table have one.

  // The range of scores that the row covers, and its own score.
  double low = kUndefinedReal;
  double value = kUndefinedReal;
  double high = kUndefinedReal;

  double rankKey = kUnranked;
  std::uint32_t rankGroup = 0;
  int minPercent = 0;  // In hundredths of a percent.

  bool rebase = false;            // <B>
  bool cumulative = false;        // <C>
  bool exclude = false;           // <Q>: not added into cumulative rows.
  bool wholeNumbersOnly = false;  // <R>
  bool percentagesOnly = false;   // <X>
  bool suppressBlank = false;     // <Z> or BRS
  std::optional<int> decimals;    // <D>
  int carryOverflow = 0;          // <O>

  char16_t cazChar = u' ';  // What stands for a zero figure, a zero percentage and undefined.
  char16_t czpChar = u' ';
  char16_t cuvChar = u' ';

  // Every entry has its bases; only a shown one with a row number has the rest.
  RowFigures figures;

  bool IsData() const { return row >= kFirstDataRow; }
  bool IsHeading() const { return kind == RowKind::Heading || kind == RowKind::UpperHeading; }
  bool IsStats() const { return kind == RowKind::PlacedStats || kind == RowKind::ClosingStats; }

  // The absolute figures that the row shows.
  const std::vector<double>& Absolutes() const {
    if (kind == RowKind::UnweightedBase) return figures.values.unweighted;
    return kind == RowKind::EffectiveBase ? figures.values.effective : figures.values.weighted;
  }
};

}  // namespace zq::print
