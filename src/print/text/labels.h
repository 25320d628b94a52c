// The labels of rows and columns, whether they have a text, a value or only a number.
#pragma once

#include "print/text/composer.h"

namespace zq::print {

inline constexpr std::u16string_view kEffectiveBaseLabel = u"Effective sample size";
inline constexpr std::u16string_view kModeLabel = u"Mode";

// The field widths of the labels that are numbers.
inline constexpr int kOrdinalWidth = 5;
inline constexpr int kRealValueWidth = 20;

// How the values of a value table are written.
struct ValueFormat {
  int integerWidth = 10;
  std::optional<int> decimals;  // In place of DPW.
};

Composition RowLabel(COMPRI& pr, const TablePart& part, const RowLabelEntry& row,
                     const TextStyle& style, const ValueFormat& format = {});

// Without the mark "+?+" at its end, unless `keepTestMark`.
Composition ColumnLabel(COMPRI& pr, const ColLabelEntry& column, const TextStyle& style,
                        bool keepTestMark = false);

// A label in the printer's own words, such as kEffectiveBaseLabel, wrapped as any other.
Composition WordingLabel(COMPRI& pr, const TablePart& part, std::u16string_view wording,
                         const TextStyle& style);

// The number as a label, right-aligned in `width` characters.
Composition PR_NumberText(const TablePart& part, double value, int width, int decimals);

// "Quartile " for 4, and so on.
std::u16string_view PR_QuantileName(int count);
// "Quartile 3"
Composition QuantileLabel(int count, int number);

}  // namespace zq::print
