// Which cells show a figure, and which hide it because it rests on too few respondents.
#pragma once

#include "print/work_area.h"

namespace zq::print {

enum class Mask {
  None,
  MinShow,    // Shown as MinShowMark.
  SmallBase,  // MCB; shown as kSmallBaseMark.
};

inline constexpr std::u16string_view kSmallBaseMark = u"**";
// Stands under the heading of a column whose base is small (MCF).
inline constexpr std::u16string_view kSmallColumnFlag = u"***";

// `row` holds the counts that the cell's figure comes from; it is null for a statistic of the
// column, which only the column's base can mask.
Mask MaskOf(const COMPRI& pr, const TablePart& part, const ColLabelEntry& column,
            const Bases& bases, const RowValues* row);

// The CMS character, or "<<".
std::u16string MinShowMark(const COMPRI& pr, const TablePart& part);

// Whether the column has a place on a line of percentages of that kind.
bool ColumnShowsPercent(const TablePart& part, const ColLabelEntry& column, PercentKind kind);

// The option that switches the kind on, and the special text that names it.
Opt OptionOf(PercentKind kind);
SpecialText NameOf(PercentKind kind);

}  // namespace zq::print
