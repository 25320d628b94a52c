// The rows of statistics that follow a table's body, as all the writers show them.
#pragma once

#include <span>
#include <vector>

#include "print/text/composer.h"

namespace zq::print {

// One field of the records, such as &ColStatsRec::chi2, for each of the part's rowCells()
// positions.
std::vector<double> PR_StatColumn(const TablePart& part, double ColStatsRec::*statistic);

struct StatisticRow {
  Opt option;                  // The one that asked for it.
  std::vector<double> values;  // By position.
  int decimals = 0;            // The table's, for this statistic.
  CellMarkerList markers;      // Only the means have any.

  std::span<const TextElement> headings;  // They come before the label in its text.
  const TextElement* label = nullptr;     // Null for a quantile and for the mode.
  int quantile = 0;
};

// Those of BST, SUM, SSQ, AVG, SDV, SER, EVR and MSE that are on, for the table's statistics entry
// `entry`. None unless it is a statistics table or its rows have scores.
std::vector<StatisticRow> MomentRows(COMPRI& pr, const TablePart& part, const RowLabelEntry& entry);

// Those of MED, ILL, the quantiles of ILE, ILH and MOD that are on. None unless the rows have
// scores.
std::vector<StatisticRow> DistributionRows(COMPRI& pr, const TablePart& part);

Composition StatisticLabel(COMPRI& pr, const TablePart& part, const StatisticRow& row,
                           const TextStyle& style);

}  // namespace zq::print
