// A table as the writers see it, and the print unit: a table with those continued below it (CON).
// All parts of a unit have the same columns, and only the first has base rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/code/table_directory.h"
#include "formats/labels/special_texts.h"
#include "framework/format_options.h"
#include "framework/text/numbers.h"
#include "print/model/column_statistics.h"
#include "print/model/label_entries.h"

namespace zq::print {

// The bounds of SPL, and so of every width and indent.
inline constexpr int kShortestLine = 20;
inline constexpr int kLongestLine = 1001;

struct TablePart {
  TableDirEntry entry;
  // Widths, indents, line counts and decimals are within bounds: see BoundOption.
  FormatOptions opt;
  SpecialTextDirectory textPos;  // As stored: see TableDirEntry::LabelsPosition.

  // Which of the tables taken for printing this is, from 1: a table printed twice is two parts.
  int serial = 0;
  std::string hashName;  // '#' and the table's name.
  std::string outputId;  // These are in the run's 8-bit encoding.
  std::string logText;

  std::vector<std::uint8_t> cells;  // As the tables file holds them.
  bool blank = false;               // Every cell is zero or missing.
  bool belowMinShow = false;        // No cell reaches MINSHOW.

  double sfx = 1;              // The divisor of absolute figures.
  int width = 0;               // Of the printed line, without its margin.
  int statsFeatures = 0;       // How many of SGP, MSE, SUM, SSQ, SER, SDV, EVR, BST and AVG are on.
  int testFeatures = 0;        // How many of MOD, MWW, ILH, ILL, MED, KST, ILE and CHI are on.
  bool unweightedRow = false;  // UNR, ESR and UNC, where the cells allow them.
  bool essRow = false;
  bool unweightedCol = false;

  std::vector<RowLabelEntry> rows;
  int firstDataRow = 0;  // The entries before this one are the base rows.
  bool hasRankGroups = false;
  bool hasLow = false;  // Some row has a low end, a score, a high end.
  bool hasScores = false;
  bool hasHigh = false;
  int psvWidth = 0;  // The room for the score beside a row label; 0 when none is shown.

  TableStatistics stats;

  int StatisticPosition(RowStatistic statistic) const {
    return entry.columns + 1 + static_cast<int>(statistic);
  }
  // The positions before the pair cells, the pair cells, and both together.
  int rowCells() const { return entry.columns + 1 + kRowStatisticCount; }
  int pairCount() const { return static_cast<int>(PairCount(entry.sigColumns)); }
  int rowLength() const { return rowCells() + pairCount(); }

  // The table keeps unweighted counts, and the sums of squared weights, beside its values.
  bool IsWeighted() const { return SectionCount(entry.cellKind) > 1; }
  bool HasSquaredWeights() const { return entry.cellKind == CellKind::DoubleEffective; }
  // Its rows are the count, sum and sum of squares of a numeric variable.
  bool IsStatisticsTable() const { return entry.kind == TableKind::Statistics; }
  // Its rows are the values that the data held.
  bool IsValueTable() const { return zq::IsValueTable(entry.kind); }
  // An empty continuation under BRS, which no output shows.
  bool IsSuppressed() const { return blank && opt.IsOn(Opt::CON) && opt.IsOn(Opt::BRS); }
};

enum class LetterCase { NoLetters, AllLower, SomeUpper };

struct PrintUnit {
  std::vector<TablePart> parts;  // Never empty while it is printed.
  std::vector<ColLabelEntry> cols;
  // The entries of the column text lie from here up to there; the total columns around them.
  int dataFirst = 0;
  int dataEnd = 0;
  bool hasColScores = false;
  LetterCase letterCase = LetterCase::NoLetters;
  std::shared_ptr<const Bases> bases;  // Those of the first part's base row.

  const TablePart& First() const { return parts.front(); }
};

// The columns whose figures are shown, from left to right.
std::vector<const ColLabelEntry*> PrintedColumns(const PrintUnit& unit);

// The value to use for an option: its default in place of "undefined", and for a width, an indent,
// a number of lines or of decimals the nearest value that can be printed.
int BoundOption(Opt option, int value);

// The arguments of <D> and <I>, within the same bounds.
std::optional<int> DecimalsOf(const LabelControls& controls);
int IndentOf(const LabelControls& controls);

}  // namespace zq::print
