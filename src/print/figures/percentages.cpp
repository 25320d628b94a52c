/*
 * Divides a row's values by the base that each kind of percentage calls for. PR_Percentages starts
 * from each value's share of its total column, which is the horizontal percentage; the other kinds
 * replace it or, for the index, divide it by the base row's shares. Those shares must have been
 * made by PR_BaseShare with the same total flags, or the two would not compare.
 */
#include "print/figures/percentages.h"

#include "framework/undefined.h"

namespace zq::print {
namespace {

double Ratio(double scale, double value, double base) {
  if (!IsNumber(value)) return kUndefinedReal;
  return base > 0 ? scale * value / base : 0;
}

// Each value over that of the total column before it.
std::vector<double> SharesOfTotals(const PercentRules& rules, double scale,
                                   std::span<const double> values) {
  std::vector<double> shares(rules.colTotalFlag.size());
  double total = 0;
  for (std::size_t i = 0; i < shares.size(); ++i) {
    // A total column takes itself as its base, so a total of 200 followed by 50 gives 100 and 25.
    // Columns before the first total have a base of 0 and get 0.
    if (rules.colTotalFlag[i]) total = values[i];
    shares[i] = Ratio(scale, values[i], total);
  }
  return shares;
}

void AccumulateAcross(const PercentRules& rules, std::vector<double>& percentages) {
  double sum = 0;
  for (std::size_t i = 0; i < percentages.size(); ++i) {
    // Each total restarts the sum and itself receives 0; 20, 30 and 50 after it become 20, 50 and
    // 100. Missing percentages stay missing and add nothing.
    if (rules.colTotalFlag[i]) sum = 0;
    if (!IsNumber(percentages[i])) continue;
    if (!rules.colTotalFlag[i]) sum += percentages[i];
    percentages[i] = sum;
  }
}

}  // namespace

std::vector<double> PR_BaseShare(const PercentRules& rules, std::span<const double> bases) {
  return SharesOfTotals(rules, 100, bases);
}

std::vector<double> PR_Percentages(const PercentRules& rules, std::span<const double> values,
                                   const Bases& bases, PercentKind kind) {
  std::vector<double> result = SharesOfTotals(rules, rules.scale, values);
  result[0] = kUndefinedReal;  // The unweighted total is no part of a weighted one.
  if (kind == PercentKind::Horizontal) {
    if (rules.accumulateAcross) AccumulateAcross(rules, result);
    return result;
  }
  // The index compares shares: a column with 30 % of this row and 20 % of the base row gets 150.
  // The other kinds here ignore the share and start from the value.
  for (std::size_t i = 0; i < result.size(); ++i) {
    result[i] = kind == PercentKind::Vertical ? Ratio(rules.scale, values[i], bases.row.weighted[i])
                : kind == PercentKind::Total  ? Ratio(rules.scale, values[i], bases.tableTotal)
                                              : Ratio(rules.scale, result[i], bases.shares[i]);
  }
  // Its total percentage is taken over the unweighted base.
  if (kind == PercentKind::Total) result[0] = Ratio(rules.scale, values[0], bases.row.weighted[0]);
  return result;
}

}  // namespace zq::print
