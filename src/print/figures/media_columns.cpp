/*
 * Replaces groups of columns in a row by estimates worked out from them. PR_CumulativeReach turns
 * groups of three into reach figures. For ranges, RangeGroups first finds the positions,
 * PR_RangeCalc then overwrites each group of four in place, and RangePercentages expects both the
 * row and the bases to have been through that step. An estimate that cannot be made is left as
 * kUndefinedReal.
 */
#include "print/figures/media_columns.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "framework/undefined.h"

namespace zq::print {
namespace {

constexpr int kFewestInsertions = 3;
constexpr int kMostInsertions = 5;
constexpr int kRangeGroupColumns = 4;

// The beta-binomial model, fitted to the reach of one insertion and of two.
void ExtendReach(std::span<double, 3> group, int insertions) {
  // With 40 who saw none, 40 who saw one and 20 who saw both, one insertion reaches 0.5 * 40 + 20
  // = 40 and two reach 60. For three insertions the factor is 16 / 28, so the group becomes 40, 60
  // and about 71.4.
  const double everyone = group[0] + group[1] + group[2];
  const double one = 0.5 * group[1] + group[2];
  const double two = group[1] + group[2];
  group[0] = one;
  // Nobody saw just one of the two, so further insertions add nobody. A group of zeros also ends
  // here, before the divisions by `everyone`.
  if (one >= two) {
    group[1] = group[2] = one;
    return;
  }
  // Nobody saw both, so each insertion brings an audience of its own, until everyone is reached.
  if (two >= 2 * one) {
    group[1] = std::min(2 * one, everyone);
    group[2] = std::min(insertions * one, everyone);
    return;
  }
  const double spread = 2 * one - two - one * one / everyone;
  const double unseen = 1 - one / everyone;
  double before = one;
  double reach = two;
  for (int k = 3; k <= insertions; ++k) {
    const double factor =
        ((k - 2) * spread + unseen * (two - one)) / ((k - 1) * spread + (two - one));
    // The new reach is worked out from the old values of both variables; `before` then receives
    // the old reach.
    before = std::exchange(reach, std::min(reach + factor * (reach - before), everyone));
  }
  group[1] = two;
  group[2] = reach;
}

// The two-sided 95 % value of Student's t for a sample of that size.
std::optional<double> CriticalT(double sample) {
  constexpr float kByDegrees[] = {12.706f, 4.303f, 3.182f, 2.776f, 2.571f, 2.447f, 2.365f, 2.306f,
                                  2.262f,  2.228f, 2.201f, 2.179f, 2.160f, 2.145f, 2.131f, 2.120f,
                                  2.110f,  2.101f, 2.093f, 2.086f, 2.080f, 2.074f, 2.069f, 2.064f,
                                  2.060f,  2.056f, 2.052f, 2.048f, 2.045f};
  // The sample is rounded to a whole number first: 10.4 counts as 10, which gives 9 degrees of
  // freedom and 2.262.
  const double degrees = std::floor(sample + 0.5) - 1;
  // A sample of one has no spread to estimate. The negated test turns away NaN too.
  if (!(degrees >= 1)) return std::nullopt;
  if (degrees <= std::size(kByDegrees)) return kByDegrees[static_cast<int>(degrees) - 1];
  // The table ends at 29 degrees. Beyond it the value falls in steps to 1.960, that of the normal
  // distribution, from 60 on.
  if (degrees < 35) return 2.042f;
  if (degrees < 40) return 2.030f;
  if (degrees < 50) return 2.021f;
  return degrees < 60 ? 2.010f : 1.960f;
}

// The numbers are the values of the MMC option, which PR_RangeCalc casts to this type. One without
// a case ends in a wholly undefined range.
enum class RangeMethod { Sum = 1, Count, Base, SumOverBaseRange, SumOverBase };

struct RangeInput {
  double base, count, sum, squares;
  double baseSample, countSample;  // Unweighted.
};

struct Range {
  double low = kUndefinedReal;
  double value = kUndefinedReal;
  double high = kUndefinedReal;
};

std::optional<double> SumMargin(const RangeInput& in) {
  const std::optional<double> t = CriticalT(in.countSample);
  // The count must be clearly above 1, because the variance divides by count - 1.
  if (!t || !(in.count > 1.1 && in.sum > 0 && in.squares > 0)) return std::nullopt;
  // For a count and sample of 4, a sum of 10 and squares of 30, the variance is (30 - 25) / 3, and
  // the margin 2 * 1.29 * 3.182, about 8.2.
  const double variance = (in.squares - in.sum * in.sum / in.count) / (in.count - 1);
  return std::sqrt(in.countSample) * (variance > 0 ? std::sqrt(variance) : variance) * *t;
}

std::optional<double> CountMargin(double count, double sample) {
  const std::optional<double> t = CriticalT(sample);
  if (!t || !(count > 0)) return std::nullopt;
  // A count of 100 from a sample of 25 has a margin of 2.064 * 100 / 5, about 41.3.
  return *t * count / std::sqrt(sample);
}

Range Around(double value, std::optional<double> margin) {
  // Without a margin the value is left undefined as well, not just the two ends.
  return margin ? Range{value - *margin, value, value + *margin} : Range{};
}

Range SumOverBase(const RangeInput& in, std::optional<double> baseMargin) {
  const std::optional<double> margin = SumMargin(in);
  if (!margin || !baseMargin || !(in.base > 0)) return {};
  // The low end divides by the largest base and the high end by the smallest. If the smallest is
  // not above zero, only the high end is undefined.
  const double lowBase = in.base - *baseMargin;
  return {(in.sum - *margin) / (in.base + *baseMargin), in.sum / in.base,
          lowBase > 0 ? (in.sum + *margin) / lowBase : kUndefinedReal};
}

Range RangeOf(const RangeInput& in, RangeMethod method) {
  switch (method) {
    case RangeMethod::Sum:
      return Around(in.sum, SumMargin(in));
    case RangeMethod::Count:
      return Around(in.count, CountMargin(in.count, in.baseSample));
    case RangeMethod::Base:
      return Around(in.base, CountMargin(in.base, in.baseSample));
    case RangeMethod::SumOverBaseRange:
      return SumOverBase(in, CountMargin(in.base, in.baseSample));
    case RangeMethod::SumOverBase:
      // A margin of zero treats the base as exact, so both ends divide by the same number.
      return SumOverBase(in, 0.0);
  }
  return {};
}

}  // namespace

void PR_CumulativeReach(std::span<double> values, int columns, int insertions) {
  if (insertions < kFewestInsertions || insertions > kMostInsertions) return;
  // The last data column stands at position `columns`, so one or two columns left over at the end
  // stay as they are.
  for (int first = kFirstDataColumn - 1; first + 2 <= columns; first += 3) {
    const std::span<double, 3> group = values.subspan(first).first<3>();
    if (std::ranges::all_of(group, IsNumber)) ExtendReach(group, insertions);
  }
}

std::vector<int> RangeGroups(std::span<const int> printed, int columns) {
  std::vector<int> groups;
  // The group reaches from one position before `at` to two after it. For printed column 4, `at` is
  // 3 and the last position 5, which must not exceed `columns`.
  for (int i = 1; i < std::ssize(printed) && printed[i] + 1 <= columns;) {
    const bool startsGroup = printed[i] > kUnweightedTotalColumn;
    if (startsGroup) groups.push_back(printed[i] - 1);
    i += startsGroup ? kRangeGroupColumns : 1;
  }
  return groups;
}

void PR_RangeCalc(RowValues& row, std::span<const int> groups, int method) {
  std::vector<double>& values = row.weighted;
  for (const int at : groups) {
    // All inputs are copied before the group is overwritten, since the results go into the same
    // places.
    const RangeInput in{values[at - 1],         values[at],        values[at + 1], values[at + 2],
                        row.unweighted[at - 1], row.unweighted[at]};
    // A group with nothing in it keeps its values and does not become undefined.
    if (in.base <= 0 && in.count <= 0 && in.squares <= 0) continue;
    const Range range = RangeOf(in, static_cast<RangeMethod>(method));
    values[at - 1] = kUndefinedReal;
    // An estimate cannot fall below zero, but an undefined low end must stay undefined.
    values[at] = IsNumber(range.low) ? std::max(range.low, 0.0) : range.low;
    values[at + 1] = range.value;
    values[at + 2] = range.high;
  }
}

std::vector<double> RangePercentages(std::span<const double> values, const Bases& bases,
                                     std::span<const int> groups, PercentKind kind, double scale) {
  const bool vertical = kind == PercentKind::Vertical;
  std::vector<double> result(values.size(), kUndefinedReal);
  for (const int at : groups) {
    const std::span<const double> base =
        vertical ? std::span(bases.row.weighted).subspan(at) : values.subspan(groups.front());
    // A zero value, or for horizontal percentages a zero base, gives 0 for both ends and the
    // middle.
    const bool allZero = (vertical ? values[at + 1] : base[1]) == 0;
    for (int i = 0; i < 3; ++i) {
      if (allZero) {
        result[at + i] = 0;
      } else if (base[2 - i] > 0 && IsNumber(values[at + i])) {
        // A range of 20, 30, 40 over a base of 80, 100, 125 gives 20/125, 30/100 and 40/80, so 16,
        // 30 and 50 at a scale of 100. Whatever the scale, the result stops at 100.
        result[at + i] = std::min(scale * values[at + i] / base[2 - i], 100.0);
      }
    }
  }
  return result;
}

}  // namespace zq::print
