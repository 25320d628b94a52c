// Tests of the share that a row takes of its columns.
#pragma once

#include <span>
#include <vector>

#include "framework/undefined.h"

namespace zq::print {

// The values of SIG that name a test; any other stands for PooledZ.
enum class ProportionRule {
  PooledZ = 1,
  SeparateZ = 2,
  PooledT = 3,
  CorrectedT = 4,
  OverlapT = 5,
  CorrectedOverlapT = 6,
  Marascuilo = 9,  // Between the columns of a header group; PooledZ against the rest.
  CorrectedZ = 10,
};

struct Proportion {
  double value;
  double base;
  double n;  // The sample size: unweighted or effective.

  double Share() const { return value / base; }
};

struct ProportionResult {
  int level = 0;  // Two-sided.
  double statistic = kUndefinedReal;
  double p = kUndefinedReal;  // Of the t tests only.
};

// `overlap` is the sample size common to both columns; only the rules named for it take note of it.
ProportionResult PR_PropTest(ProportionRule rule, const Proportion& a, const Proportion& b,
                             double overlap = 0);

// A difference is significant at `level` when it exceeds its standard error times `factor`.
struct MarascuiloLimit {
  int level;
  double factor;
};

// The limits for comparing any two of the proportions, at those of the levels that the overall
// chi-square reaches; none when it misses the first, or the counts are too small for it.
std::vector<MarascuiloLimit> MarascuiloLimits(std::span<const Proportion> proportions,
                                              std::span<const int> levels);
double MarascuiloError(const Proportion& a, const Proportion& b);

}  // namespace zq::print
