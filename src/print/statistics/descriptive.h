// Statistics that describe one column: its mean and spread, and the points of its distribution.
#pragma once

#include <cstddef>

#include "print/model/column_statistics.h"
#include "print/statistics/statistics_input.h"

namespace zq::print {

// Works the mean and all that follows from it out of the record's sums.
void PR_ColumnMoments(const StatisticsSetup& setup, ColStatsRec& column);

// The score below which `target` of the column's count lies, interpolated within the row that
// holds it, or midway between two rows when it falls exactly between them.
double ScoreAtCount(const Distribution& rows, std::size_t position, double target);

// The number of parts into which ILE divides a distribution; 0 when it asks for too many.
int QuantileParts(const FormatOptions& opt);

// Fills those of the median, quantiles, mode, lowest and highest score that the options ask for.
void DescribeDistribution(const FormatOptions& opt, const Distribution& rows, std::size_t position,
                          ColStatsRec& column);

}  // namespace zq::print
