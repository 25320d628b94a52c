/*
 * Works out a column's statistics in two separate ways: the moments from sums already held in its
 * record, and the median, quantiles, mode and range from the counts in the rows. ScoreAtCount adds
 * up counts from the first row on, so the rows must run in ascending order of score. Where a base
 * is missing, the functions return early and leave the record's fields as they were.
 */
#include "print/statistics/descriptive.h"

#include <algorithm>
#include <cmath>

#include "print/statistics/distributions.h"

namespace zq::print {
namespace {

// 100 parts are still accepted; 101 counts as 0 parts and so gives no quantiles.
constexpr int kMaxQuantileParts = 100;

std::vector<double> PR_Quantiles(const Distribution& rows, std::size_t position, double base,
                                 int parts) {
  std::vector<double> quantiles;
  // Multiplying first keeps the target exact when it is a whole number.
  for (int j = 1; j < parts; ++j) {
    quantiles.push_back(ScoreAtCount(rows, position, base * j / parts));
  }
  return quantiles;
}

// Undefined when several rows share the largest count.
double Mode(const Distribution& rows, std::size_t position) {
  double largest = kUndefinedReal;
  double mode = kUndefinedReal;
  for (const CountRow& row : rows) {
    const double count = row.values[position];
    if (!IsNumber(count) || count < largest) continue;
    // A tie clears the mode, but a larger count further on sets it again: counts 7, 7, 9 give the
    // score of the third row.
    mode = count > largest ? row.score : kUndefinedReal;
    largest = count;
  }
  return mode;
}

struct ScoreRange {
  double lowest = kUndefinedReal;
  double highest = kUndefinedReal;
};

ScoreRange OccupiedScores(const Distribution& rows, std::size_t position) {
  ScoreRange range;
  for (const CountRow& row : rows) {
    if (!IsNumber(row.values[position]) || row.values[position] == 0) continue;
    // Undefined is lower than any score, so it would win std::min and has to be tested for;
    // std::max below drops it unaided.
    range.lowest = IsNumber(range.lowest) ? std::min(range.lowest, row.score) : row.score;
    range.highest = std::max(range.highest, row.score);
  }
  return range;
}

}  // namespace

void PR_ColumnMoments(const StatisticsSetup& setup, ColStatsRec& column) {
  if (!(column.base > 0) || !IsNumber(column.sumX)) return;
  column.mean = column.sumX / column.base;

  // SFX scales the base and both sums alike, so it cancels out of the mean but not out of base -
  // 1: a base of 200 with a factor of 10 gives a divisor of 19.
  const double base = column.base / setup.sfx;
  const double divisor = setup.opt.IsOn(Opt::POP) ? base : base - 1;
  if (divisor <= 0 || !IsNumber(column.sumX2)) return;
  column.ss =
      SquaredDeviations(base, column.sumX / setup.sfx, column.sumX2 / setup.sfx, column.count);
  // Returning here also keeps a standard error of 0 from becoming the divisor of meanOverSe.
  if (column.ss <= 0) {
    column.variance = column.sd = column.errVar = column.se = 0;
    return;
  }
  column.variance = column.ss / divisor;
  column.sd = std::sqrt(column.variance);

  // The error variance divides by the count, not the base. A count of 1 leaves 0 degrees of
  // freedom, for which the probability is undefined.
  if (!(column.count >= 1)) return;
  column.errVar = column.variance / column.count;
  column.se = std::sqrt(column.errVar);
  if (setup.opt.IsOn(Opt::MSE)) {
    column.meanOverSe = column.mean / column.se;
    column.meanOverSeP = PR_StudentTProb(column.meanOverSe, column.count - 1);
  }
}

// With 4 cases in a row from 0 to 10 and 6 in one from 12 to 20, a target of 7 gives 12 + 3 / 6 *
// 8 = 16, and a target of 4 gives (10 + 12) / 2 = 11. A missing row limit that the result needs
// makes it undefined.
double ScoreAtCount(const Distribution& rows, std::size_t position, double target) {
  double below = 0;
  for (auto row = rows.begin(); row != rows.end(); ++row) {
    const double count = row->values[position];
    if (!IsNumber(count)) continue;
    if (below + count < target) {
      below += count;
      continue;
    }
    if (!IsNumber(row->high)) break;
    if (below + count > target) {
      if (!IsNumber(row->low)) break;
      return row->low + (target - below) / count * (row->high - row->low);
    }
    // Empty rows are passed over, so the midpoint lies between two occupied rows. A target equal
    // to the whole count finds no such row and is undefined.
    const auto next = std::find_if(row + 1, rows.end(), [position](const CountRow& later) {
      return later.values[position] > 0;
    });
    if (next == rows.end() || !IsNumber(next->low)) break;
    return (row->high + next->low) / 2;
  }
  return kUndefinedReal;
}

int QuantileParts(const FormatOptions& opt) {
  const int parts = opt.Number(Opt::ILE);
  return parts <= kMaxQuantileParts ? parts : 0;
}

void DescribeDistribution(const FormatOptions& opt, const Distribution& rows, std::size_t position,
                          ColStatsRec& column) {
  if (!(column.base > 0)) return;
  if (opt.IsOn(Opt::MED)) column.median = ScoreAtCount(rows, position, column.base / 2);
  column.quantiles = PR_Quantiles(rows, position, column.base, QuantileParts(opt));
  if (opt.IsOn(Opt::MOD)) column.mode = Mode(rows, position);
  const ScoreRange range = OccupiedScores(rows, position);
  if (opt.IsOn(Opt::ILL)) column.lowest = range.lowest;
  if (opt.IsOn(Opt::ILH)) column.highest = range.highest;
}

}  // namespace zq::print
