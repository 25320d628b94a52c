// The data of an XtabML table: a block for each member of the row edge, holding for each type of
// statistic a value for each member of the column edge.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/statistics/statistic_rows.h"
#include "print/work_area.h"

namespace zq::print {

struct StatisticType {
  std::u16string_view name;
  std::u16string_view caption;
  std::u16string_view dataType;
};

// The counts, the percentages in the order of PercentKind, the statistics and the markers.
inline constexpr std::array<StatisticType, 7> kStatisticTypes{{
    {u"prc", u"Count", u"decimal"},
    {u"rtv", u"Row %", u"percentage"},
    {u"rth", u"Column %", u"percentage"},
    {u"rtt", u"Total %", u"percentage"},
    {u"rti", u"Index %", u"percentage"},
    {u"sta", u"Statistics", u"decimal"},
    {u"mrk", u"Markers", u"string"},
}};

// For each type its <v> elements, or nothing when the row has no values of that type.
using RowBlock = std::array<std::optional<std::u16string>, kStatisticTypes.size()>;

// Of a base row or a data row.
RowBlock CountBlock(COMPRI& pr, const TablePart& part, const RowLabelEntry& entry);

// Of one of the statistics at the statistics entry `entry`.
RowBlock StatisticBlock(COMPRI& pr, const TablePart& part, const RowLabelEntry& entry,
                        const StatisticRow& statistic);

// The list of the types that any block has, and the <data> element.
std::u16string DataText(const std::vector<RowBlock>& blocks, bool withDataTypes);

}  // namespace zq::print
