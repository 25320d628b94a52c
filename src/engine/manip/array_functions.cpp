/*
 * Applies a function to the table in tx.manip.manipArea. TX_ArrayFunction first checks the work
 * area against the instruction, then chooses by the kind of function. Functions of one number,
 * ranks and statistics change the work area itself, while an aggregate leaves it alone and puts
 * one number in the value register. Cells that are undefined or NaN are left out of sums, ranks
 * and means, which the helpers do by copying the usable numbers first.
 */
#include "engine/manip/array_functions.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/work_area.h"
#include "engine/interpreter/numeric_functions.h"

namespace zq::engine {
namespace {

// The rows of a statistics table, and the four that %STA adds to them.
enum StatisticRow { kCount, kValid, kSum, kSquares, kMean, kDeviation, kError, kErrorVariance };
// The order of the rows matters: the four that are given come first, so the number of the first
// derived row is also their count.
constexpr std::size_t kCountedRows = kMean;
constexpr std::size_t kStatisticRows = kErrorVariance + 1;

// The sums of squared weights are not figures of the table, so no function is applied to them.
constexpr std::size_t kFigureSections = 2;

bool IsNumber(double value) { return value != kUndefinedReal && !std::isnan(value); }

std::vector<double> NumbersOf(std::span<const double> values) {
  std::vector<double> numbers;
  std::ranges::copy_if(values, std::back_inserter(numbers), IsNumber);
  return numbers;
}

std::vector<double> SortedNumbersOf(std::span<const double> values) {
  std::vector<double> numbers = NumbersOf(values);
  std::ranges::sort(numbers);
  return numbers;
}

double Sum(const std::vector<double>& numbers) {
  return std::accumulate(numbers.begin(), numbers.end(), 0.0);
}

double Mean(const std::vector<double>& numbers) {
  // Without numbers the mean is 0, whereas the mode, median, largest and smallest value are
  // undefined.
  return numbers.empty() ? 0 : Sum(numbers) / static_cast<double>(numbers.size());
}

double Variance(double count, double sum, double squares) {
  // The count must be above 1, which the callers check. For 2, 4 and 6 it is (56 - 144 / 3) / 2 =
  // 4.
  return (squares - sum * sum / count) / (count - 1);
}

// The most frequent value, the larger among equals; undefined when no value occurs twice.
double Mode(const std::vector<double>& sorted) {
  double mode = kUndefinedReal;
  // Starting at 2 rules out values that occur once. Runs come in ascending order and an equal
  // length replaces the earlier one, so 1, 1, 3, 3, 5 gives 3.
  std::ptrdiff_t longest = 2;
  for (auto run = sorted.begin(); run != sorted.end();) {
    const auto end = std::upper_bound(run, sorted.end(), *run);
    if (end - run >= longest) {
      longest = end - run;
      mode = *run;
    }
    run = end;
  }
  return mode;
}

// With a class width, values tied at the median are taken as spread evenly over their class.
double Median(const std::vector<double>& sorted, int classWidth) {
  if (sorted.empty()) return kUndefinedReal;
  const bool even = sorted.size() % 2 == 0;
  // The lower of the two middle values when the count is even: entry 1 of four, entry 2 of five.
  const auto middle = sorted.begin() + (std::ssize(sorted) - 1) / 2;
  if (even && middle[0] != middle[1]) return (middle[0] + middle[1]) / 2;

  const auto [firstTied, endOfTies] = std::equal_range(sorted.begin(), sorted.end(), *middle);
  const auto ties = static_cast<double>(endOfTies - firstTied);
  if (classWidth < 1 || ties < 2) return *middle;
  // Counts how many of the tied values lie below the median, half of the middle one included when
  // the count is odd. For 1, 1, 2, 2, 2 and width 1 that is 0.5 of 3, so the result is 2 - 0.5 +
  // 0.5 / 3, about 1.67.
  const double below = static_cast<double>(middle - firstTied) + (even ? 1.0 : 0.5);
  return *middle - classWidth / 2.0 + below * classWidth / ties;
}

double Aggregate(Function function, std::span<const double> values, int medianClassWidth) {
  if (function == Function::TSUM) return Sum(NumbersOf(values));
  if (function == Function::TAVG) return Mean(NumbersOf(values));
  // The sum and the mean need no order, so they are done before the numbers are sorted.
  const std::vector<double> sorted = SortedNumbersOf(values);
  if (function == Function::TMODE) return Mode(sorted);
  if (function == Function::TMED) return Median(sorted, medianClassWidth);
  if (sorted.empty()) return kUndefinedReal;
  return function == Function::TMAX ? sorted.back() : sorted.front();
}

// %TSTA: the cells themselves are the observations.
void SummariseCells(WorkArray& work) {
  const std::vector<double> numbers = NumbersOf(work.Section(0));
  const auto valid = static_cast<double>(numbers.size());
  const double sum = Sum(numbers);
  const double squares = std::inner_product(numbers.begin(), numbers.end(), numbers.begin(), 0.0);
  const double variance = numbers.size() > 1 ? Variance(valid, sum, squares) : 0;
  const double errorVariance = numbers.size() > 1 ? variance / valid : 0;
  // Rounding can leave a variance slightly below zero, which must not reach the square root.
  const auto root = [](double x) { return x > 0 ? std::sqrt(x) : 0; };

  // The values follow the order of StatisticRow. The first one counts undefined cells too and
  // needs the old size of the table, so Reshape has to come afterwards.
  work.values = {static_cast<double>(work.cells),
                 valid,
                 sum,
                 squares,
                 Mean(numbers),
                 root(variance),
                 root(errorVariance),
                 errorVariance};
  work.Reshape(kStatisticRows, 1);
}

// Fills the derived rows of one column of %STA's result from its counted rows.
void DeriveStatistics(std::span<double> table, std::size_t column, double unweightedValid) {
  const std::size_t columns = table.size() / kStatisticRows;
  // Rows lie one after the other: with three columns, the mean of column 1 is at 4 * 3 + 1 = 13.
  const auto cell = [&](StatisticRow row) -> double& { return table[row * columns + column]; };
  const double valid = cell(kValid);
  // Returning early leaves the remaining rows undefined, as ExpandStatistics has filled them; with
  // a single valid case just the mean is set.
  if (!(valid > 0) || !IsNumber(cell(kSum))) return;
  cell(kMean) = cell(kSum) / valid;
  if (valid <= 1 || !IsNumber(cell(kSquares))) return;

  const double variance = Variance(valid, cell(kSum), cell(kSquares));
  // Equal observations can give a tiny negative variance through rounding, so it is taken as zero.
  if (variance <= 0) {
    cell(kDeviation) = cell(kError) = cell(kErrorVariance) = 0;
    return;
  }
  cell(kDeviation) = std::sqrt(variance);
  if (unweightedValid > 0) {
    // The error rests on the number of valid cases in the unweighted section, while the variance
    // itself uses the section's own figures.
    cell(kErrorVariance) = variance / unweightedValid;
    cell(kError) = std::sqrt(cell(kErrorVariance));
  }
}

// %STA: from the four rows of a statistics table to eight.
void ExpandStatistics(WorkArray& work) {
  const std::size_t columns = work.cells / kCountedRows;
  const std::size_t sections = std::min(work.sections, kFigureSections);
  WorkArray result;
  result.Reshape(kStatisticRows * columns, sections);
  std::ranges::fill(result.values, kUndefinedReal);
  // The last section kept supplies the unweighted counts; a table with one section serves as its
  // own. At least one section is needed, which TX_ArrayFunction checks.
  const std::span<const double> unweighted = work.Section(sections - 1);
  for (std::size_t section = 0; section < sections; ++section) {
    // Both tables have the same columns and begin with the same four rows, so these can be copied
    // as one block.
    std::copy_n(work.Section(section).begin(), kCountedRows * columns,
                result.Section(section).begin());
    for (std::size_t column = 0; column < columns; ++column) {
      DeriveStatistics(result.Section(section), column, unweighted[kValid * columns + column]);
    }
  }
  // The move comes last because the unweighted figures are still read from the old table inside
  // the loop.
  work = std::move(result);
}

// %RNK: the largest is first; ties share a rank, and the next rank skips.
void RankCells(WorkArray& work) {
  const std::span<double> values = work.Section(0);
  // The sorted numbers are a copy, so ranks written into the table do not disturb those still to
  // be found.
  const std::vector<double> sorted = SortedNumbersOf(values);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!IsNumber(values[i])) continue;
    // One more than the count of larger numbers: 5, 3, 5, 1 become 1, 3, 1, 4.
    values[i] = 1 + static_cast<double>(sorted.end() - std::ranges::upper_bound(sorted, values[i]));
    if (work.sections > 1) work.Section(1)[i] = values[i];
  }
}

void ApplyToEachCell(WorkArray& work, Function function, std::uint32_t& randomSeed) {
  const std::size_t count = work.cells * std::min(work.sections, kFigureSections);
  for (double& value : std::span(work.values).first(count)) {
    // Undefined cells are skipped, so %RAND advances the seed just for cells that hold a number.
    if (IsNumber(value)) value = ApplyUnaryFunction(function, value, randomSeed);
  }
}

}  // namespace

Flow TX_ArrayFunction(COMTXI& tx, const Instruction& in) {
  WorkArray& work = tx.manip.manipArea;
  // A table without sections, or with another number of cells than the instruction expects, stops
  // here before a helper indexes into it.
  if (work.sections == 0 || in.U32(1) != work.cells) return Flow::Fault;

  const Function function{in.Word(3)};
  if (IsFunctionOfOneNumber(function)) {
    ApplyToEachCell(work, function, tx.randomSeed);
  } else if (IsTableAggregate(function)) {
    tx.reg.value = Aggregate(function, work.Section(0), tx.run.opt.Number(Opt::MDR));
  } else if (function == Function::RNK) {
    RankCells(work);
  } else if (function == Function::STA) {
    ExpandStatistics(work);
  } else if (function == Function::TSTA) {
    SummariseCells(work);
  } else {
    return Flow::Fault;
  }
  return Flow::Next;
}

}  // namespace zq::engine
