// Tables whose columns come in groups that stand for one estimate: the reach of a media schedule
// (CUM) and a figure with its 95 % range (MMC). Pure functions over a row's positions.
#pragma once

#include <span>
#include <vector>

#include "print/model/row_values.h"

namespace zq::print {

// Each three data columns hold those who saw none, one and both of two insertions. They become the
// reach of one, two and `insertions` insertions; that must be from 3 to 5, or nothing changes.
void PR_CumulativeReach(std::span<double> values, int columns, int insertions);

// The position of the second column in each group of four printed columns, whose numbers
// `printed` holds.
std::vector<int> RangeGroups(std::span<const int> printed, int columns);

// A group holds a base, a count, a sum and a sum of squares. It becomes a missing value and the low
// end, the value and the high end of the estimate that `method` (MMC) names.
void PR_RangeCalc(RowValues& row, std::span<const int> groups, int method);

// The vertical or horizontal percentages of ranges, each end over the opposite end of its base.
// The base of horizontal percentages is the row's first range.
std::vector<double> RangePercentages(std::span<const double> values, const Bases& bases,
                                     std::span<const int> groups, PercentKind kind, double scale);

}  // namespace zq::print
