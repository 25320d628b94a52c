/*
 * Compares the distributions of columns by chi-square, Kolmogorov-Smirnov and rank sums.
 * Chi-square first gathers its counts into a small table, either of a header group or of one
 * column and its rest, and hands that to TestIndependence; the other two run down the rows with
 * cumulative totals, so they depend on row order. The rest is never stored: it is the total column
 * less the column tested, which requires kTotalPosition to hold a total that includes that column.
 * Results go into the column records, except those of the pairwise test, which fill a matrix.
 */
#include "print/statistics/frequency_tests.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "print/statistics/distributions.h"

namespace zq::print {
namespace {

constexpr int kChiUnlessSparse = 1;  // The value of CHI that withholds an unreliable test.

double Sum(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0);
}

// Observed counts without the empty rows, and the base of each column.
struct ContingencyTable {
  // Each row holds one count per entry of bases, in the same order.
  std::vector<std::vector<double>> rows;
  std::vector<double> bases;
};

// Takes exactly two rows of two columns. Counts 30, 20 and 20, 30 give a difference of 500,
// corrected to 450, and so 100 * 450 * 450 / 6250000 = 3.24.
double YatesChiSquare(const ContingencyTable& table) {
  const double a = table.rows[0][0];
  const double b = table.rows[0][1];
  const double c = table.rows[1][0];
  const double d = table.rows[1][1];
  const double total = a + b + c + d;
  const double margins = (a + b) * (c + d) * (a + c) * (b + d);
  if (!(margins > 0)) return kUndefinedReal;
  // The correction can cancel a difference but never reverse it.
  return total * Square(std::max(std::abs(a * d - b * c) - total / 2, 0.0)) / margins;
}

void TestIndependence(const FormatOptions& opt, const ContingencyTable& table,
                      ColStatsRec& result) {
  // An empty table is how the builders below say that there is nothing to compare; the record is
  // then left alone.
  if (table.rows.empty()) return;
  const double total = Sum(table.bases);
  ChiSquareSum sum;
  for (const std::vector<double>& row : table.rows) {
    // The expected count is the row's share of all cases times the column's base, which holds only
    // if the bases are the sums of these rows.
    const double share = Sum(row) / total;
    for (std::size_t i = 0; i < row.size(); ++i) sum.Add(row[i], share * table.bases[i]);
  }
  result.chi2Df = static_cast<double>((table.bases.size() - 1) * (table.rows.size() - 1));
  // One degree of freedom means two rows and two columns, as YatesChiSquare needs, and sparseness
  // is not looked at. In larger tables, 3 small cells out of 12 are too sparse, since 15 > 12, but
  // 2 out of 10 are not. A withheld test leaves chi2 as the record held it, and the probability
  // follows from that value.
  if (result.chi2Df == 1) {
    result.chi2 = YatesChiSquare(table);
  } else if (opt.Number(Opt::CHI) != kChiUnlessSparse || !sum.TooSparse()) {
    result.chi2 = sum.chi2;
  }
  result.chi2P = PR_ChiSquareProb(result.chi2, result.chi2Df);
}

// Leaves out columns without a base and rows without cases, as either would add degrees of freedom
// without adding information. Fewer than two remaining columns give an empty table.
ContingencyTable TableOfGroup(const HeaderGroup& group, const Distribution& rows,
                              std::span<const ColStatsRec> columns) {
  ContingencyTable table;
  std::vector<std::size_t> positions;
  for (const BannerColumn& member : group.columns) {
    if (!(columns[member.position].base > 0)) continue;
    positions.push_back(member.position);
    table.bases.push_back(columns[member.position].base);
  }
  if (positions.size() < 2) return {};
  for (const CountRow& row : rows) {
    std::vector<double> counts;
    for (const std::size_t position : positions) {
      counts.push_back(NumberOrZero(row.values[position]));
    }
    if (Sum(counts) > 0) table.rows.push_back(std::move(counts));
  }
  return table;
}

// A column with base 40 in a total of 100 gets the bases 40 and 60, and a row with 10 of its 25
// cases becomes 10 and 15. A column that takes up the whole total has no rest, and its table is
// empty.
ContingencyTable TableAgainstRest(std::size_t position, const Distribution& rows,
                                  std::span<const ColStatsRec> columns) {
  const double base = columns[position].base;
  const double total = columns[kTotalPosition].base;
  if (!(base > 0 && base < total)) return {};
  ContingencyTable table{.bases = {base, total - base}};
  for (const CountRow& row : rows) {
    const double rowTotal = row.values[kTotalPosition];
    const double count = NumberOrZero(row.values[position]);
    if (rowTotal > 0) table.rows.push_back({count, rowTotal - count});
  }
  return table;
}

// The largest gap between the cumulative shares of two samples.
struct CumulativeGap {
  // Both bases must be above zero, because Add divides by them.
  double firstBase;
  double secondBase;
  double first = 0;
  double second = 0;
  double largest = 0;

  void Add(double ofFirst, double ofSecond) {
    first += ofFirst;
    second += ofSecond;
    largest = std::max(largest, std::abs(first / firstBase - second / secondBase));
  }
  // Scales the gap by the sample sizes before looking up its probability: bases of 100 and 100
  // give a spread of 0.141, so a gap of 0.2 becomes 1.41, which passes 1.36 and yields 0.05.
  TestResult Result() const {
    const double spread = std::sqrt((firstBase + secondBase) / (firstBase * secondBase));
    return {largest, KolmogorovSmirnovProb(largest / spread)};
  }
};

TestResult CompareCumulatives(const Distribution& rows, std::span<const ColStatsRec> columns,
                              std::size_t first, std::size_t second) {
  if (!(columns[first].base > 0 && columns[second].base > 0)) return {.statistic = 0};
  CumulativeGap gap{columns[first].base, columns[second].base};
  for (const CountRow& row : rows) {
    // A row that is undefined in either column is skipped for both, so the two running sums cover
    // the same rows.
    if (row.values[first] >= 0 && row.values[second] >= 0) {
      gap.Add(row.values[first], row.values[second]);
    }
  }
  return gap.Result();
}

// Calls visit(count of the column, row total) for the rows that can be ranked.
template <typename Visit>
void ForEachRankedRow(const Distribution& rows, std::size_t position, Visit visit) {
  for (const CountRow& row : rows) {
    const double rowTotal = row.values[kTotalPosition];
    if (rowTotal > 0 && row.values[position] >= 0) visit(row.values[position], rowTotal);
  }
}

// Cases in one row are tied and share its middle rank: row totals of 4 and 6 give ranks 2.5 and
// 7.5. A column with 3 and 2 of those cases has a rank sum of 22.5 against an expected 27.5. The
// excess of -5 is corrected to -4.5, the variance is 16.67, and z is -1.10. A negative z means
// that the column leans towards the earlier rows.
TestResult RankSumTest(const Distribution& rows, std::size_t position, double base, double total) {
  const auto spreadOfRanks = [](double n) { return (n * n * n - n) / 12; };
  double rankSum = 0;
  double below = 0;
  double ties = 0;
  ForEachRankedRow(rows, position, [&](double count, double rowTotal) {
    rankSum += (rowTotal / 2 + 0.5 + below) * count;
    below += rowTotal;
    // Weighted totals can be fractions, and one below 1 would make a negative tie term.
    if (rowTotal > 1) ties += spreadOfRanks(rowTotal);
  });
  const double excess = rankSum - (total + 1) * base / 2;
  // Moves the excess half a rank towards zero without letting it change sign.
  const double corrected = excess < 0 ? std::min(excess + 0.5, 0.0) : std::max(excess - 0.5, 0.0);
  const double variance =
      (spreadOfRanks(total) - ties) * ((total - base) * base / ((total - 1) * total));
  // No variance is left when the column is the whole total or when all cases fall in one row.
  if (!(variance > 0)) return {};
  const double z = corrected / std::sqrt(variance);
  return {z, PR_StudentTProb(z, total - 2)};
}

}  // namespace

// A cell that expects less than 1 still counts in cells and smallCells, so TooSparse takes it into
// account.
void ChiSquareSum::Add(double observed, double expected) {
  ++cells;
  if (expected < 5) ++smallCells;
  if (expected >= 1) chi2 += Square(observed - expected) / expected;
}

void PR_ChiSquare(const FormatOptions& opt, const Banner& banner, const Distribution& rows,
                  std::span<ColStatsRec> columns) {
  if (TestsWithinGroups(opt.Number(Opt::SHG))) {
    for (const HeaderGroup& group : banner.groups) {
      // The group has one result, kept in the record at its resultPosition.
      TestIndependence(opt, TableOfGroup(group, rows, columns), columns[group.resultPosition]);
    }
    return;
  }
  for (const BannerColumn& entry : banner.columns) {
    TestIndependence(opt, TableAgainstRest(entry.position, rows, columns), columns[entry.position]);
  }
}

void PR_KSTestVsRest(const Banner& banner, const Distribution& rows,
                     std::span<ColStatsRec> columns) {
  const double total = columns[kTotalPosition].base;
  if (!(total > 0)) return;
  for (const BannerColumn& entry : banner.columns) {
    ColStatsRec& column = columns[entry.position];
    if (!entry.IsData() || !(column.base > 0)) continue;
    // A column as large as the total cannot differ from it, so it reports a gap of 0 and its
    // probability is not set.
    column.ksD = 0;
    if (column.base >= total) continue;
    CumulativeGap gap{column.base, total - column.base};
    ForEachRankedRow(rows, entry.position,
                     [&gap](double count, double rowTotal) { gap.Add(count, rowTotal - count); });
    const TestResult result = gap.Result();
    column.ksD = result.statistic;
    column.ksP = result.p;
  }
}

// The matrix is indexed by column position. Each pair is tested in both orders, with the same
// result since the gap is absolute; columns that share no group keep the matrix's initial entry.
KSTestMatrix PR_KSTestPairs(const Banner& banner, const Distribution& rows,
                            std::span<const ColStatsRec> columns) {
  KSTestMatrix matrix(columns.size());
  for (const HeaderGroup& group : banner.groups) {
    for (const BannerColumn& first : group.columns) {
      for (const BannerColumn& second : group.columns) {
        if (first.position == second.position) continue;
        matrix.Set(first.position, second.position,
                   CompareCumulatives(rows, columns, first.position, second.position));
      }
    }
  }
  return matrix;
}

void PR_MannWhitney(const Banner& banner, const Distribution& rows,
                    std::span<ColStatsRec> columns) {
  const double total = columns[kTotalPosition].base;
  // The test divides by total - 1 and uses total - 2 degrees of freedom. A weighted total between
  // 2 and 3 still gives a z, but its probability is undefined.
  if (!(total > 2)) return;
  for (const BannerColumn& entry : banner.columns) {
    ColStatsRec& column = columns[entry.position];
    if (!entry.IsData() || !(column.base > 0)) continue;
    const TestResult result = RankSumTest(rows, entry.position, column.base, total);
    column.mwwZ = result.statistic;
    column.mwwP = result.p;
  }
}

}  // namespace zq::print
