// Tests of means, from the sums and moments of the columns.
#pragma once

#include <cstddef>
#include <span>

#include "print/model/column_statistics.h"
#include "print/statistics/statistics_input.h"

namespace zq::print {

// The records of a table's columns, and those of its pair cells.
struct ColumnMeans {
  std::span<const ColStatsRec> columns;
  std::span<const ColStatsRec> overlaps;
};

// Student's t between two columns, with the variance that TTV names; positive when the second has
// the higher mean.
TestResult PR_MeanTTestPair(const StatisticsSetup& setup, const ColumnMeans& means,
                            std::size_t first, std::size_t second);

// The t test between the means of every pair of columns.
TTestMatrix PR_MeanTTestMatrix(const StatisticsSetup& setup, const ColumnMeans& means);

// Makes the tests that SHG and TTF ask for: t for each column against the rest of its total, and
// the one-way analysis of variance of each header group.
void PR_MeanTests(const StatisticsSetup& setup, const Banner& banner,
                  std::span<ColStatsRec> columns);

}  // namespace zq::print
