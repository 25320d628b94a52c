// Tests that compare the distributions of columns. Their sample sizes are the counts as the table
// holds them, weighted or not: each record's base must be the sum of its column over the rows.
#pragma once

#include <span>

#include "print/model/column_statistics.h"
#include "print/statistics/statistics_input.h"

namespace zq::print {

// Pearson's sum, added up cell by cell.
struct ChiSquareSum {
  double chi2 = 0;
  double cells = 0;
  double smallCells = 0;

  // A cell that expects less than 1 adds nothing.
  void Add(double observed, double expected);
  // The usual rule: no more than a fifth of the cells may expect less than 5.
  bool TooSparse() const { return smallCells * 5 > cells; }
};

// Chi-square of each header group, or under SHG 0 and 10 of each column against the rest.
void PR_ChiSquare(const FormatOptions& opt, const Banner& banner, const Distribution& rows,
                  std::span<ColStatsRec> columns);

// Kolmogorov-Smirnov: each column against the rest, or every pair within each header group.
void PR_KSTestVsRest(const Banner& banner, const Distribution& rows,
                     std::span<ColStatsRec> columns);
KSTestMatrix PR_KSTestPairs(const Banner& banner, const Distribution& rows,
                            std::span<const ColStatsRec> columns);

// Mann-Whitney-Wilcoxon for each column against the rest, corrected for ties and continuity.
void PR_MannWhitney(const Banner& banner, const Distribution& rows, std::span<ColStatsRec> columns);

}  // namespace zq::print
