// What is known about the columns of one table once its statistics have been worked out. Records
// and matrices are indexed by position in the row arrays: the column number minus 1. A figure that
// was not asked for, or that the data does not allow, is undefined.
#pragma once

#include <cstddef>
#include <vector>

#include "framework/undefined.h"

namespace zq::print {

// The statistics of one column. x is a row's score and w the column's weighted count in that row.
struct ColStatsRec {
  double sumW2 = 0;  // Sum of the respondents' squared weights.
  double count = 0;  // The sample size: unweighted, or under ESS the effective one.
  double base = 0;   // Sum of w.
  double sumX = 0;   // Sum of w x.
  double sumX2 = 0;  // Sum of w x squared.

  double mean = kUndefinedReal;
  double ss = 0;  // Sum of squared deviations, divided by SFX.
  double variance = kUndefinedReal;
  double sd = kUndefinedReal;
  double errVar = kUndefinedReal;  // Variance of the mean.
  double se = kUndefinedReal;
  double meanOverSe = kUndefinedReal;
  double meanOverSeP = kUndefinedReal;

  // The t test of the mean against the rest of its total, which the mean's marker shows.
  double restT = kUndefinedReal;
  double restP = kUndefinedReal;
  // What the TTF row shows: that same t test under SHG 0 and 10, otherwise the F test of a header
  // group, held by the first of its columns that is shown.
  double testStat = kUndefinedReal;
  double testP = kUndefinedReal;

  // Chi-square against the rest, or that of a header group, held like its F.
  double chi2 = kUndefinedReal;
  double chi2Df = kUndefinedReal;
  double chi2P = kUndefinedReal;
  // Kolmogorov-Smirnov and Mann-Whitney-Wilcoxon against the rest.
  double ksD = kUndefinedReal;
  double ksP = kUndefinedReal;
  double mwwZ = kUndefinedReal;
  double mwwP = kUndefinedReal;

  double median = kUndefinedReal;
  double mode = kUndefinedReal;
  double lowest = kUndefinedReal;
  double highest = kUndefinedReal;
  std::vector<double> quantiles;

  int markerRef = 0;  // The marker code of the mean.

  // Quantile j of ILE, counted from 1.
  double Quantile(int j) const {
    const auto index = static_cast<std::size_t>(j) - 1;
    return index < quantiles.size() ? quantiles[index] : kUndefinedReal;
  }
};

// A test statistic and its probability.
struct TestResult {
  double statistic = kUndefinedReal;
  double p = kUndefinedReal;
};

// A test for every ordered pair of positions.
class TestMatrix {
 public:
  TestMatrix() = default;
  explicit TestMatrix(std::size_t size) : size_(size), entries_(size * size) {}

  // Undefined outside the matrix, and so everywhere in one that was never filled.
  TestResult At(std::size_t i, std::size_t j) const {
    return i < size_ && j < size_ ? entries_[i * size_ + j] : TestResult{};
  }
  void Set(std::size_t i, std::size_t j, TestResult result) { entries_[i * size_ + j] = result; }

 private:
  std::size_t size_ = 0;
  std::vector<TestResult> entries_;
};

// At(i, j) holds t, positive when position j has the higher mean; t is 0 on the diagonal.
using TTestMatrix = TestMatrix;
// At(i, j) holds D, for two positions of one header group.
using KSTestMatrix = TestMatrix;

struct TableStatistics {
  std::vector<ColStatsRec> colStats;  // Empty when the table asks for no statistic.
  TTestMatrix tMatrix;                // Filled under TTT.
  KSTestMatrix ksMatrix;              // Filled under KST with a negative SHG.
  int tTestColumns = 0;               // The number of rows that the printed t matrix has.
  bool momentsDone = false;           // Means and deviations were worked out.
  bool testsDone = false;             // A marker test was made, so the legend applies.
};

}  // namespace zq::print
