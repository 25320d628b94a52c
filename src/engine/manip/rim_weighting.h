// Rim weighting: one weight for each cell of a cross-classification, such that the weighted counts
// meet the targets of every rim at once.
//
// This is not raking, which adjusts one rim after another. Each round moves every cell by the
// signed root mean square of the log ratios of its categories, so the order of the rims does not
// matter. The margins come out the same as raking's; the cell weights do not.
#pragma once

#include <span>
#include <vector>

#include "framework/run_context.h"

namespace zq::engine {

struct Rim {
  double statedTotal = 0;
  std::vector<double> targets;  // One for each category.
};

struct RimOutcome {
  int errors = 0;        // Each has been logged.
  bool refused = false;  // The targets or the actuals are faulty, and no weights were made.
};

// Replaces the actual counts in `cells` by their weights. There is a cell for every combination of
// the rims' categories, the last rim varying fastest. The weighted counts add up to `total` when
// that is above 0, and otherwise to the sum of the actuals.
RimOutcome TX_RimWeighting(RunContext& run, double total, std::vector<Rim> rims,
                           std::span<double> cells);

}  // namespace zq::engine
