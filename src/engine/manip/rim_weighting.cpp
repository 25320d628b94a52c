/*
 * Finds one weight for each cell by repeated adjustment. TX_RimWeighting checks the targets,
 * zeroes the cells that have no target, gives the other cells an equal weight, and then lets
 * Converge adjust the weights until every ratio of target to weighted margin is close to 1. The
 * steps share one Weighting, whose error count decides before the first round whether the job is
 * refused. Its actuals are the caller's own cells, so they are overwritten with the weights only
 * at the very end.
 */
#include "engine/manip/rim_weighting.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "formats/code/limits.h"
#include "framework/messages/log.h"
#include "framework/text/numbers.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

constexpr int kMaxIterations = 250;

// A value for each category of each rim.
using Margins = std::vector<std::vector<double>>;

// The ratio is target to margin. For a target of 100, a margin of 100.00005 gives 0.9999995 and
// passes; 100.0002 gives 0.999998 and does not.
bool IsOnTarget(double ratio) { return ratio > 0.999999 && ratio < 1.000001; }

// Wider below, to accept targets such as thirds that were rounded up.
bool AgreesWithStatedTotal(double statedToSum) {
  // Three targets of 33.3334 against a stated 100 add up to 100.0002, a ratio of 0.999998, and are
  // accepted. Three of 33.333 add up to 99.999, a ratio of about 1.00001, and are not.
  return statedToSum > 0.99999 && statedToSum < 1.000001;
}

double Sum(std::span<const double> values) {
  return std::accumulate(values.begin(), values.end(), 0.0);
}

struct Range {
  double smallest;
  double largest;

  void Include(double value) {
    smallest = std::min(smallest, value);
    largest = std::max(largest, value);
  }
};

// The state of one job. The rims are its own copy and may be scaled, but the actuals are a view of
// the caller's cells. The weights stay empty until SetStartingPoint adds one for each cell, in
// cell order.
struct Weighting {
  RunContext& run;
  std::vector<Rim> rims;
  std::span<double> actuals;
  std::vector<double> weights;
  std::vector<bool> emptyCategoryReported;  // For each rim.
  int errors = 0;

  void ReportError(RunMessage message, std::string_view tag) {
    RunMessageLogText(run, message, tag);
    ++errors;
  }

  void Log(const std::string& line) const { ZQLog(run, LogLevel::Info, line); }

  void LogRange(Range range) const {
    Log("Rim weighting range of weights " + DoubleToText(range.smallest) + "-" +
        DoubleToText(range.largest));
  }

  // Calls `visit(rim, category)` for the cell's category in each rim.
  template <typename Visit>
  void ForEachCategory(std::size_t cell, Visit visit) const {
    // The cell number is taken apart from the last rim, which varies fastest. With rims of 2 and 3
    // categories, cell 5 is category 5 % 3 = 2 of the second rim, and the remaining 5 / 3 = 1 is
    // its category in the first.
    for (std::size_t rim = rims.size(); rim-- > 0;) {
      const std::size_t categories = rims[rim].targets.size();
      visit(rim, cell % categories);
      cell /= categories;
    }
  }
};

void LogSpace(const Weighting& job) {
  std::int64_t values = std::ssize(job.actuals);
  for (const Rim& rim : job.rims) values += std::ssize(rim.targets);
  // Each cell has an actual and a weight, each category a target and a sum.
  const std::int64_t words = 2 * values * sizeof(double) / sizeof(std::uint16_t);
  LogLong(job.run, LogLevel::Info, "Rim weighting space allocated", words);
}

void CheckTargets(Weighting& job, const Rim& rim) {
  const double sum = Sum(rim.targets);
  // Written as a negation so that a sum that is not a number fails too. Checking goes on after an
  // error, so one run logs the faults of all rims.
  if (!(sum > 0)) job.ReportError(RunMessage::EmptyTableOrCell, "%RIM TAR=0");
  for (const double target : rim.targets) {
    if (target < 0) job.ReportError(RunMessage::EmptyTableOrCell, "%RIM TAR<0");
  }
  // When the sum is 0 the ratio is infinite or not a number, so such a rim gets this error as
  // well.
  if (!AgreesWithStatedTotal(rim.statedTotal / sum)) {
    job.ReportError(RunMessage::ValuesDoNotAddToTotal, "%RIM TAR");
  }
}

void DropCellsWithoutTarget(Weighting& job) {
  for (std::size_t cell = 0; cell < job.actuals.size(); ++cell) {
    job.ForEachCategory(cell, [&](std::size_t rim, std::size_t category) {
      // This must come before the actuals are summed: these respondents then count neither in the
      // total nor in any margin. The zeros go straight into the caller's cells, even when the job
      // is refused later.
      if (job.rims[rim].targets[category] <= 0) job.actuals[cell] = 0;
    });
  }
}

// Gives every cell the same weight and scales the targets to the desired total.
void SetStartingPoint(Weighting& job, double total) {
  const double actualTotal = Sum(job.actuals);
  job.Log("Rim weighting table of actuals total " + DoubleToText(actualTotal));
  if (!(actualTotal > 0)) job.ReportError(RunMessage::EmptyTableOrCell, "%RIM ACT");
  const double desired = total > 0 ? total : actualTotal;
  job.Log("Rim weighting desired total " + DoubleToText(desired));
  // The count includes the errors of CheckTargets. Leaving here keeps the divisions below from
  // meeting a sum that is not positive.
  if (job.errors > 0) return;

  for (const double actual : job.actuals) {
    if (actual < 0) job.ReportError(RunMessage::EmptyTableOrCell, "%RIM ACT<0");
    // With 200 respondents and a desired total of 1000, each filled cell starts at 5. Empty cells
    // get 0 and are skipped from then on.
    job.weights.push_back(actual > 0 ? desired / actualTotal : 0);
  }
  // By their own sum, not the stated total: rims whose totals differ at all cannot all be met.
  for (Rim& rim : job.rims) {
    // Targets of 33 and 67 with a desired total of 1000 are multiplied by 10 and become 330 and
    // 670.
    const double scale = desired / Sum(rim.targets);
    for (double& target : rim.targets) target *= scale;
  }
}

Margins WeightedMargins(const Weighting& job) {
  Margins margins;
  for (const Rim& rim : job.rims) margins.emplace_back(rim.targets.size());
  for (std::size_t cell = 0; cell < job.actuals.size(); ++cell) {
    if (job.actuals[cell] == 0) continue;
    job.ForEachCategory(cell, [&](std::size_t rim, std::size_t category) {
      // Each cell adds to one category of every rim, so the margins of each rim add up to the same
      // weighted total.
      margins[rim][category] += job.actuals[cell] * job.weights[cell];
    });
  }
  return margins;
}

// How far a category is from its target. One that has no respondents cannot be moved.
double TargetRatio(Weighting& job, std::size_t rim, double target, double margin) {
  // The cells of such a category have been zeroed, so its ratio is neutral: it counts as met and
  // pulls no weight.
  if (target <= 0) return 1;
  if (margin != 0) return target / margin;
  if (!job.emptyCategoryReported[rim]) {
    job.emptyCategoryReported[rim] = true;
    RunMessageLogText(job.run, RunMessage::EmptyTableOrCell, "%RIM ACT<0");
  }
  // The neutral ratio lets the other categories converge. The target is still missed, which
  // MeetsEveryTarget finds at the end.
  return 1;
}

// Adjusts the weights once. True, with nothing changed, when they meet every target already.
bool Iterate(Weighting& job) {
  Margins pulls = WeightedMargins(job);
  Range ratios{1, 1};
  bool converged = true;
  for (std::size_t rim = 0; rim < pulls.size(); ++rim) {
    for (std::size_t category = 0; category < pulls[rim].size(); ++category) {
      double& pull = pulls[rim][category];
      const double ratio = TargetRatio(job, rim, job.rims[rim].targets[category], pull);
      // The loop does not stop at the first miss, because every pull is needed below and the
      // logged range covers all categories.
      converged = converged && IsOnTarget(ratio);
      ratios.Include(ratio);
      // The log is squared with its sign kept, in the place where the margin stood. All pulls are
      // worked out before any weight changes, so the rims act at the same time.
      pull = std::log(ratio) * std::abs(std::log(ratio));
    }
  }
  if (converged) return true;
  if (job.run.info) job.LogRange(ratios);

  for (std::size_t cell = 0; cell < job.actuals.size(); ++cell) {
    if (job.actuals[cell] == 0) continue;
    double sum = 0;
    job.ForEachCategory(
        cell, [&](std::size_t rim, std::size_t category) { sum += pulls[rim][category]; });
    const double mean = sum / static_cast<double>(job.rims.size());
    // The root undoes the square, and copysign restores the direction. For two rims with ratios 2
    // and 1 the pulls are 0.480 and 0, the mean is 0.240, its root 0.490, and the weight grows by
    // a factor of about 1.63. Ratios 2 and 0.5 cancel out and leave the weight as it is.
    job.weights[cell] *= std::exp(std::copysign(std::sqrt(std::abs(mean)), mean));
  }
  return false;
}

// Returns the number of the iteration that found the targets met, or one beyond the limit.
int Converge(Weighting& job) {
  int iteration = 1;
  // When PumpMessages returns true the rounds stop early, and the weights are those of the last
  // full round.
  for (; iteration <= kMaxIterations && !PumpMessages(job.run); ++iteration) {
    SetStatusLine(job.run, 2, Format("Iteration %d ", iteration));
    if (Iterate(job)) break;
  }
  return iteration;
}

bool MeetsEveryTarget(const Weighting& job) {
  const Margins margins = WeightedMargins(job);
  for (std::size_t rim = 0; rim < margins.size(); ++rim) {
    for (std::size_t category = 0; category < margins[rim].size(); ++category) {
      const double target = job.rims[rim].targets[category];
      // A margin of 0 gives an infinite ratio, so a category with a target but no respondents
      // counts as missed here, unlike in TargetRatio.
      if (target > 0 && !IsOnTarget(target / margins[rim][category])) return false;
    }
  }
  return true;
}

void LogSummary(const Weighting& job, int iterations) {
  Range range{std::numeric_limits<double>::max(), 0};
  double weighted = 0;
  double squares = 0;
  for (std::size_t cell = 0; cell < job.actuals.size(); ++cell) {
    if (job.actuals[cell] == 0) continue;
    range.Include(job.weights[cell]);
    weighted += job.actuals[cell] * job.weights[cell];
    squares += job.actuals[cell] * job.weights[cell] * job.weights[cell];
  }
  const double unweighted = Sum(job.actuals);
  // The squared sum of weights over the sum of squared weights. Two cells of 10 respondents with
  // weights 0.5 and 1.5 give 20 * 20 / 25 = 16, an efficiency of 80% of the 20 respondents.
  const double effective = weighted * weighted / squares;
  job.LogRange(range);
  LogLong(job.run, LogLevel::Info, "Rim weighting iterations used", iterations);
  job.Log("Rim weighting total unweighted: " + DoubleToFixed(unweighted, 0));
  job.Log("Rim weighting total ESS: " + DoubleToFixed(effective, 4));
  job.Log("Rim weighting efficiency: " + DoubleToFixed(100 * effective / unweighted, 2) + "%");
}

}  // namespace

RimOutcome TX_RimWeighting(RunContext& run, double total, std::vector<Rim> rims,
                           std::span<double> cells) {
  Weighting job{.run = run, .rims = std::move(rims), .actuals = cells};
  job.emptyCategoryReported.resize(job.rims.size());
  job.Log(" ");
  LogLong(run, LogLevel::Info, "Rim weighting start, number of rims", std::ssize(job.rims));
  if (job.rims.empty() || job.rims.size() > kMaxRims) {
    job.ReportError(RunMessage::ProgramError, "%RIM NUM");
    return {job.errors, true};
  }
  LogLong(run, LogLevel::Info, "Rim weighting number of cells", std::ssize(cells));
  if (run.info) LogSpace(job);

  for (const Rim& rim : job.rims) CheckTargets(job, rim);
  DropCellsWithoutTarget(job);
  SetStartingPoint(job, total);
  if (job.errors > 0) return {job.errors, true};

  const int iterations = Converge(job);
  if (iterations >= kMaxIterations) job.ReportError(RunMessage::WeightingTargetsMissed, "%RIM");
  // Measured on the final weights, since a round that finds a miss changes them after measuring. A
  // miss is an error, but the weights are still handed over.
  if (!MeetsEveryTarget(job)) job.ReportError(RunMessage::WeightingTargetsMissed, "%RIM");
  LogSummary(job, iterations);
  // The actuals lie in this same memory, and both the final check and the summary need them, so
  // the copy comes last.
  std::ranges::copy(job.weights, cells.begin());
  return {job.errors, false};
}

}  // namespace zq::engine
