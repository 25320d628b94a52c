/*
 * Tests differences of means from the sums stored for each column, without going back to
 * respondents. PR_MeanTests writes its results into the column records, where the markers against
 * the rest find them, while the pair test returns its result and changes nothing. TTV selects the
 * variance in both kinds of t test. A test that cannot be made returns an empty TestResult.
 */
#include "print/statistics/mean_tests.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "print/statistics/distributions.h"

namespace zq::print {
namespace {

// The values of TTV.
enum class VarianceRule { Pooled = 1, OneSample = 2, PooledWithOverlap = 3, Separate = 5 };

VarianceRule VarianceRuleOf(const StatisticsSetup& setup) {
  return static_cast<VarianceRule>(setup.opt.Number(Opt::TTV));
}

// The sums of a column, or of several, with the weights divided by SFX, and the sample size of
// the respondents in them.
struct Sums {
  // The count is not divided by SFX like the other three, because it is a number of respondents
  // and not a sum of weights.
  double base;
  double sumX;
  double sumX2;
  double count;

  double SquaredDeviations() const { return print::SquaredDeviations(base, sumX, sumX2, count); }
  Sums operator+(const Sums& other) const {
    return {base + other.base, sumX + other.sumX, sumX2 + other.sumX2, count + other.count};
  }
};

Sums ScaledSums(const ColStatsRec& column, double sfx) {
  return {column.base / sfx, column.sumX / sfx, column.sumX2 / sfx, column.count};
}

// The variance of a difference of means.
struct DifferenceVariance {
  double variance;
  double df;
};

// What the squared deviations of two columns are divided by, in units of SFX like them.
double PooledDivisor(const StatisticsSetup& setup, const ColStatsRec& a, const ColStatsRec& b) {
  // With weights equal to 1 both forms agree: counts of 50 and 40 give 49 + 39 = 88, the same as
  // 50 + 40 - 2.
  const double divisor = setup.weighted ? a.base * (1 - 1 / a.count) + b.base * (1 - 1 / b.count)
                                        : a.count + b.count - 2;
  return divisor / setup.sfx;
}

DifferenceVariance CommonVariance(double variance, const ColStatsRec& a, const ColStatsRec& b,
                                  double overlap) {
  // The overlap lowers the variance, as shared respondents make the means vary together. Counts of
  // 50 and 40 with 10 shared give 0.02 + 0.025 - 0.01 = 0.035, and 78 degrees of freedom.
  const double factor =
      1 / a.count + 1 / b.count - 2 * std::max(overlap, 0.0) / (a.count * b.count);
  return {variance * factor, a.count + b.count - overlap - 2};
}

// With Welch's degrees of freedom of 1947.
std::optional<DifferenceVariance> SeparateVariances(const ColStatsRec& a, const ColStatsRec& b) {
  const auto ofMean = [](const ColStatsRec& column) {
    // Scaled by 1, so SFX plays no part. Dividing by the base less 1 gives the variance of the
    // values, and by the count that of their mean.
    return ScaledSums(column, 1).SquaredDeviations() / (column.base - 1) / column.count;
  };
  const double ofA = ofMean(a);
  const double ofB = ofMean(b);
  // Two equal variances with counts of 10 give 4 / (2 / 11) - 2 = 20 degrees of freedom.
  const double df =
      Square(ofA + ofB) / (Square(ofA) / (a.count + 1) + Square(ofB) / (b.count + 1)) - 2;
  // The negated comparison also turns away a NaN, which arises when both variances are 0.
  if (!(df >= 1)) return std::nullopt;
  return DifferenceVariance{ofA + ofB, df};
}

std::optional<DifferenceVariance> VarianceOfDifference(const StatisticsSetup& setup,
                                                       const ColStatsRec& a, const ColStatsRec& b,
                                                       double overlap) {
  const double divisor = PooledDivisor(setup, a, b);
  switch (VarianceRuleOf(setup)) {
    case VarianceRule::Pooled:
      return CommonVariance((a.ss + b.ss) / divisor, a, b, 0);
    case VarianceRule::PooledWithOverlap:
      return CommonVariance((a.ss + b.ss) / divisor, a, b, overlap);
    case VarianceRule::OneSample: {
      // Adds the columns up as one sample and measures deviations from their common mean, so a gap
      // between the two means enlarges the variance.
      const Sums both = ScaledSums(a, setup.sfx) + ScaledSums(b, setup.sfx);
      return CommonVariance(both.SquaredDeviations() / divisor, a, b, 0);
    }
    case VarianceRule::Separate:
      return SeparateVariances(a, b);
  }
  // Reached when TTV holds a number outside the enumeration, such as 4; the pair test then has no
  // result.
  return std::nullopt;
}

// Takes the rest as the total minus the column, so the column's respondents must all be in the
// total. t is positive when the column's mean is above that of the rest.
TestResult TestAgainstRest(const StatisticsSetup& setup, const ColStatsRec& total,
                           const ColStatsRec& column) {
  if (!IsNumber(total.errVar) || !IsNumber(column.errVar)) return {};
  if (setup.effectiveBases && total.sumW2 <= 0) return {};
  const double restBase = total.base - column.base;
  const double restCount = setup.effectiveBases
                               ? EffectiveBase(restBase, total.sumW2 - column.sumW2)
                               : total.count - column.count;
  const Sums rest{restBase / setup.sfx, (total.sumX - column.sumX) / setup.sfx,
                  (total.sumX2 - column.sumX2) / setup.sfx, restCount};
  if (!(rest.base > 1 && restCount > 0) || std::isinf(restCount)) return {};

  double variance = 0;
  if (VarianceRuleOf(setup) == VarianceRule::OneSample) {
    // Against the rest, this value of TTV keeps the two variances apart.
    variance =
        column.errVar + std::max(rest.SquaredDeviations() / (rest.base - 1), 0.0) / restCount;
  } else {
    const Sums own = ScaledSums(column, setup.sfx);
    // Every other value of TTV shares one variance, pooled over the column and the rest. Overlap
    // needs no care, since the two have no respondents in common.
    const double pooled =
        (own.SquaredDeviations() + rest.SquaredDeviations()) / (own.base + rest.base - 2);
    variance = pooled / column.count + pooled / restCount;
  }
  if (!(variance > 0)) return {};
  const double t = (column.mean - rest.sumX / rest.base) / std::sqrt(variance);
  return {t, PR_StudentTProb(t, restCount + column.count - 2)};
}

// One-way analysis of variance over the columns of a group. Those with a scaled base below 1 or no
// mean are skipped and do not count towards the degrees of freedom.
TestResult AnalyseVariance(const StatisticsSetup& setup, const HeaderGroup& group,
                           std::span<const ColStatsRec> columns) {
  int taken = 0;
  Sums all{};
  double count = 0;
  double sumW2 = 0;
  double ofMeans = 0;
  double within = 0;
  for (const BannerColumn& member : group.columns) {
    const ColStatsRec& column = columns[member.position];
    const Sums sums = ScaledSums(column, setup.sfx);
    if (!(sums.base >= 1) || !IsNumber(column.mean)) continue;
    ++taken;
    all = all + sums;
    count += column.count;
    sumW2 += column.sumW2;
    // Summed over the columns, this stands in for the sum of squares further down, so that
    // SquaredDeviations yields the variation between the columns.
    ofMeans += Square(sums.sumX) / sums.base;
    within += sums.SquaredDeviations();
  }
  // The bases were divided by SFX but the squared weights were not, so the base is scaled back
  // first.
  if (setup.effectiveBases && sumW2 > 0) count = EffectiveBase(all.base * setup.sfx, sumW2);
  if (taken < 2 || !(count > taken)) return {};

  // Three columns with 100 respondents give 2 and 97.
  const double dfBetween = taken - 1;
  const double dfWithin = count - taken;
  const double between = std::max(SquaredDeviations(all.base, all.sumX, ofMeans, count), 0.0);
  // Without variation inside the columns F would divide by zero, so it is set to 0.
  const double f = within > 0 ? (between / dfBetween) / (within / dfWithin) : 0;
  return {f, FProbability(f, dfBetween, dfWithin)};
}

void ShowInTestRow(ColStatsRec& column, TestResult result) {
  column.testStat = result.statistic;
  column.testP = result.p;
}

}  // namespace

// Looks up the respondents shared by the two columns, has VarianceOfDifference apply TTV, and
// divides the difference of the means by the standard error. Both columns need a standard
// deviation and at least MCM respondents.
TestResult PR_MeanTTestPair(const StatisticsSetup& setup, const ColumnMeans& means,
                            std::size_t first, std::size_t second) {
  constexpr double kSmallestError = 1e-6;
  const ColStatsRec& a = means.columns[first];
  const ColStatsRec& b = means.columns[second];
  const int minimum = setup.opt.Number(Opt::MCM);
  if (!IsNumber(a.sd) || !IsNumber(b.sd) || a.count < minimum || b.count < minimum) return {};

  const std::optional<std::size_t> pair = setup.OverlapIndex(first, second);
  const double overlap = pair && *pair < means.overlaps.size() ? means.overlaps[*pair].count : 0;
  const auto difference = VarianceOfDifference(setup, a, b, overlap);
  if (!difference) return {};
  const double se = std::sqrt(difference->variance);
  // Columns whose values hardly vary would give an enormous t, so a tiny standard error counts as
  // no test. The check for a finite value also catches the root of a negative variance.
  if (!std::isfinite(se) || se < kSmallestError) return {};
  const double t = (b.mean - a.mean) / se;
  return {t, PR_StudentTProb(t, difference->df)};
}

TTestMatrix PR_MeanTTestMatrix(const StatisticsSetup& setup, const ColumnMeans& means) {
  const std::size_t size = means.columns.size();
  TTestMatrix matrix(size);
  for (std::size_t i = 0; i < size; ++i) {
    for (std::size_t j = 0; j < size; ++j) {
      // Both orders are filled, because the sign of t depends on which column is first. The
      // diagonal gets a statistic of 0 and no probability of its own.
      matrix.Set(i, j, i == j ? TestResult{.statistic = 0} : PR_MeanTTestPair(setup, means, i, j));
    }
  }
  return matrix;
}

void PR_MeanTests(const StatisticsSetup& setup, const Banner& banner,
                  std::span<ColStatsRec> columns) {
  const int shg = setup.opt.Number(Opt::SHG);
  if (TestsAgainstRest(shg)) {
    std::size_t total = kTotalPosition;
    for (const BannerColumn& entry : banner.columns) {
      if (entry.isTotal) {
        // Later columns are tested against this total until the next one appears.
        total = entry.position;
        continue;
      }
      ColStatsRec& column = columns[entry.position];
      const TestResult result = TestAgainstRest(setup, columns[total], column);
      column.restT = result.statistic;
      column.restP = result.p;
      // restT and restP are always stored for the markers, but the test row is left to the F test
      // when SHG also tests within groups.
      if (!TestsWithinGroups(shg)) ShowInTestRow(column, result);
    }
  }
  if (TestsWithinGroups(shg) && setup.opt.IsOn(Opt::TTF)) {
    for (const HeaderGroup& group : banner.groups) {
      ShowInTestRow(columns[group.resultPosition], AnalyseVariance(setup, group, columns));
    }
  }
}

}  // namespace zq::print
