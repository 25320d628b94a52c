// The text of each kind of spreadsheet cell. Whatever a cell holds, it stays one cell: a text with
// a separator, a quote or a line end in it is always quoted.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/text/strings.h"
#include "print/text/number_text.h"
#include "print/work_area.h"

namespace zq::print {

std::u16string QuotedIfNeeded(const COMPRI& pr, std::u16string_view text);

// The figures of one line, and how they are written.
struct FigureLine {
  const RowLabelEntry& entry;  // Gives the bases, and the characters for zero and undefined.
  std::span<const double> values;
  const RowValues* counts = nullptr;  // What the figures count; null on a line of statistics.
  int decimals = 0;
  TimeFormat time = TimeFormat::None;
  bool percentSign = false;
  bool probabilities = false;  // An undefined one is left empty, since 0 would claim certainty.
};

// The text of a column's cell in a line of figures.
std::u16string PR_CsvFigure(COMPRI& pr, const TablePart& part, const ColLabelEntry& column,
                            const FigureLine& line);

// The same in a line of percentages.
std::u16string PR_CsvPercent(const COMPRI& pr, const TablePart& part, const ColLabelEntry& column,
                             const RowLabelEntry& row, PercentKind kind);

// The check-limit flag for an unweighted count, and the significance marker.
std::u16string PR_CsvMarks(const COMPRI& pr, const TablePart& part, double count, int markerCode);

}  // namespace zq::print
