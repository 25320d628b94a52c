// The four kinds of percentage, as pure functions of a row and its bases. A percentage is missing
// where the value is, and 0 where there is no base to divide by.
#pragma once

#include <span>
#include <vector>

#include "print/model/row_values.h"

namespace zq::print {

struct PercentRules {
  double scale = 100;  // SFR
  // By position, up to the pair cells: the columns that are the total of those after them.
  std::vector<bool> colTotalFlag;
  bool accumulateAcross = false;  // CRH
};

// Each column's base as a percentage of its total's.
std::vector<double> PR_BaseShare(const PercentRules& rules, std::span<const double> bases);

// One row's percentages of that kind.
std::vector<double> PR_Percentages(const PercentRules& rules, std::span<const double> values,
                                   const Bases& bases, PercentKind kind);

}  // namespace zq::print
