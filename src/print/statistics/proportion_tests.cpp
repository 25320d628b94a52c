/*
 * Tests two proportions under the rule that SIG selects, and supplies the limits and errors of
 * Marascuilo's comparison of several. PR_PropTest handles one pair completely. For Marascuilo the
 * caller first gets the limits for a whole group and then multiplies them by the error of each
 * pair.
 */
#include "print/statistics/proportion_tests.h"

#include <cmath>

#include "print/statistics/distributions.h"
#include "print/statistics/frequency_tests.h"
#include "print/statistics/markers.h"

namespace zq::print {
namespace {

// Bounds both the sample sizes and the variance, to keep divisions away from zero.
constexpr double kNegligible = 1e-9;

bool AllowsForOverlap(ProportionRule rule) {
  return rule == ProportionRule::OverlapT || rule == ProportionRule::CorrectedOverlapT;
}

bool IsTTest(ProportionRule rule) {
  return rule == ProportionRule::PooledT || rule == ProportionRule::CorrectedT ||
         AllowsForOverlap(rule);
}

bool CorrectsForContinuity(ProportionRule rule) {
  return rule == ProportionRule::CorrectedT || rule == ProportionRule::CorrectedOverlapT ||
         rule == ProportionRule::CorrectedZ;
}

double BinomialVariance(double share) { return share * (1 - share); }

double VarianceOfDifference(ProportionRule rule, const Proportion& a, const Proportion& b,
                            double overlap) {
  if (rule == ProportionRule::SeparateZ) {
    return BinomialVariance(a.Share()) / a.n + BinomialVariance(b.Share()) / b.n;
  }
  double pooled = BinomialVariance((a.value + b.value) / (a.base + b.base));
  // The t rules enlarge the variance by N / (N - 1), so by 100 / 99 for 100 respondents in the two
  // samples.
  if (IsTTest(rule)) pooled /= 1 - 1 / (a.n + b.n);
  return pooled * (1 / a.n + 1 / b.n - 2 * overlap / (a.n * b.n));
}

// The level at which the proportions are not all equal.
int OverallLevel(std::span<const Proportion> proportions) {
  Proportion all{};
  for (const Proportion& proportion : proportions) {
    all.value += proportion.value;
    all.base += proportion.base;
  }
  if (!(all.value > 0 && all.base > 0)) return 0;

  ChiSquareSum sum;
  const auto add = [&sum](double observed, double expected) {
    // Cells with an expected count below 1 stay out of chi-square, where they would weigh too
    // heavily.
    if (expected >= 1) sum.Add(observed, expected);
  };
  for (const Proportion& proportion : proportions) {
    add(proportion.value, proportion.base * all.Share());
    add(proportion.base - proportion.value, proportion.base * (1 - all.Share()));
  }
  if (sum.TooSparse()) return 0;
  const double df = static_cast<double>(proportions.size()) - 1;
  return PR_ConfidencePercent(PR_ChiSquareProb(sum.chi2, df));
}

}  // namespace

ProportionResult PR_PropTest(ProportionRule rule, const Proportion& a, const Proportion& b,
                             double overlap) {
  for (const double size : {a.base, b.base, a.n, b.n}) {
    if (!(size > kNegligible)) return {};
  }
  // Cleared before the check below, so an undefined overlap prevents only the tests that use it.
  if (!AllowsForOverlap(rule)) overlap = 0;
  if (!IsNumber(overlap)) return {};

  // The result has no sign; callers compare the shares themselves. Shares of 0.4 and 0.3 with 100
  // each pool to 0.35, and the variance of 0.00455 gives a statistic of about 1.48.
  double difference = std::abs(a.Share() - b.Share());
  // With 100 in each sample this takes off 0.01. A difference that falls to 0 or below gives no
  // result.
  if (CorrectsForContinuity(rule)) difference -= (1 / a.n + 1 / b.n) / 2;
  const double variance = VarianceOfDifference(rule, a, b, overlap);
  if (!(difference > 0 && variance > kNegligible)) return {};

  const double statistic = difference / std::sqrt(variance);
  if (!IsTTest(rule)) return {NormalConfidenceLevel(statistic), statistic};
  const double p = PR_StudentTProb(statistic, a.n + b.n - overlap - 2);
  return {PR_ConfidencePercent(p), statistic, p};
}

std::vector<MarascuiloLimit> MarascuiloLimits(std::span<const Proportion> proportions,
                                              std::span<const int> levels) {
  constexpr int kLowestLevel = 50;
  const int overall = OverallLevel(proportions);
  const double df = static_cast<double>(proportions.size()) - 1;
  std::vector<MarascuiloLimit> limits;
  for (const int level : levels) {
    if (level >= kLowestLevel && level <= overall) {
      limits.push_back({level, std::sqrt(PR_ChiSquareCritical(ProbabilityOfLevel(level), df))});
    }
    // If the first level fails, no limits are returned; later ones are only skipped. With levels
    // of 90, 95 and 99 and an overall 97, the first two get limits.
    if (limits.empty()) break;
  }
  return limits;
}

double MarascuiloError(const Proportion& a, const Proportion& b) {
  // Divides by the bases and not by n, so neither base may be 0.
  return std::sqrt(BinomialVariance(a.Share()) / a.base + BinomialVariance(b.Share()) / b.base);
}

}  // namespace zq::print
