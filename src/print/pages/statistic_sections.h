// The statistics and tests under the body of a table, as sections of a page.
#pragma once

#include <vector>

#include "print/pages/sections.h"

namespace zq::print {

struct StatisticsPlace {
  COMPRI& pr;
  const TablePart& part;
  const Panel& panel;
  std::vector<Section>& sections;  // Added to.
};

// The means and their kin, then the tests of the means, for the part's statistics entry.
void PR_PrintStatsBlock(const StatisticsPlace& place, const RowLabelEntry& entry);

// The median and the quantiles, then the tests that compare whole distributions.
void AddClosingStatistics(const StatisticsPlace& place, const Bases& bases);

}  // namespace zq::print
