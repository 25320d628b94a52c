/*
 * Fetches a row of cells and, when the unit has column scores, treats the row as a distribution
 * over those scores. One pass over the columns gathers weighted sums, and a second step turns them
 * into figures written into the same row, at the positions that the part gives for its statistics.
 * The work runs from the mean to the errors and stops early where the sums do not allow the next
 * figure.
 */
#include "print/statistics/row_statistics.h"

#include <cmath>

#include "print/model/cells.h"
#include "print/statistics/statistics_input.h"

namespace zq::print {
namespace {

// Over the scored columns of one row.
struct ScoreSums {
  double weight = 0;
  double count = 0;
  double squaredWeights = 0;
  double scores = 0;
  double squaredScores = 0;
};

ScoreSums SumScores(const PrintUnit& unit, const RowValues& row) {
  ScoreSums sums;
  for (const ColLabelEntry& column : unit.cols) {
    if (column.kind != ColumnKind::Label || !column.IsData() || !IsNumber(column.score)) continue;
    const int position = column.Position();
    const double weight = row.weighted[position];
    if (!IsNumber(weight)) continue;
    sums.weight += weight;
    // A missing count or squared weight adds nothing, yet the column's weight still enters the
    // mean.
    if (IsNumber(row.unweighted[position])) sums.count += row.unweighted[position];
    if (IsNumber(row.squaredWeights[position])) sums.squaredWeights += row.squaredWeights[position];
    sums.scores += column.score * weight;
    sums.squaredScores += column.score * column.score * weight;
  }
  return sums;
}

void AddRowStatistics(const TablePart& part, const ScoreSums& sums, RowValues& row) {
  const auto set = [&](RowStatistic statistic, double value) {
    const int position = part.StatisticPosition(statistic);
    row.weighted[position] = row.unweighted[position] = row.effective[position] = value;
  };
  if (sums.weight <= 0) return;
  const double mean = sums.scores / sums.weight;
  set(RowStatistic::Mean, mean);

  const double divisor = part.opt.IsOn(Opt::POP) ? sums.weight : sums.weight - 1;
  if (divisor <= 0) return;
  const double count = part.HasSquaredWeights() && part.opt.IsOn(Opt::ESS)
                           ? EffectiveCount(sums.weight, sums.squaredWeights)
                           : sums.count;
  // Scores 1, 2 and 3 with weights 2, 3 and 5 give the sums 10, 23 and 59: 59 - 23 * 23 / 10 =
  // 6.1, and without POP the variance is 6.1 / 9, about 0.68.
  const double variance =
      SquaredDeviations(sums.weight, sums.scores, sums.squaredScores, count) / divisor;
  if (variance <= 0) {
    set(RowStatistic::Deviation, 0);
    set(RowStatistic::StandardError, 0);
    set(RowStatistic::ErrorVariance, 0);
    // The standard error is 0 here, so the mean over it is left as it was fetched.
    return;
  }
  set(RowStatistic::Deviation, std::sqrt(variance));

  if (count <= 0) return;
  const double standardError = std::sqrt(variance / count);
  set(RowStatistic::ErrorVariance, variance / count);
  set(RowStatistic::StandardError, standardError);
  set(RowStatistic::MeanOverError, mean / standardError);
}

}  // namespace

RowValues FetchRowWithStatistics(const PrintUnit& unit, const TablePart& part, int row) {
  RowValues values = PR_FetchRow(part, row);
  if (unit.hasColScores) AddRowStatistics(part, SumScores(unit, values), values);
  return values;
}

}  // namespace zq::print
