// The pure statistics, against published tables and figures worked out with SciPy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "print/statistics/descriptive.h"
#include "print/statistics/distributions.h"
#include "print/statistics/frequency_tests.h"
#include "print/statistics/grouping_letters.h"
#include "print/statistics/markers.h"
#include "print/statistics/mean_tests.h"
#include "print/statistics/proportion_tests.h"

namespace zq::print {
namespace {

// Calls the statistics functions directly, without a job, and compares them with fixed figures,
// mostly to within 2e-6 because these are rounded to about six decimals. Many tests build a
// CountTable, which supplies the rows, column sums and banner that the functions expect. Column
// moments have to be worked out before the mean tests that read them. Results come back as return
// values, as matrices addressed by column position, or in the column records, and kUndefinedReal
// stands for a figure that cannot be given.
constexpr double kClose = 2e-6;

// Columns of counts in one header group, with their total; the rows score 1, 2, 3 and so on.
struct CountTable {
  StatisticsSetup setup;
  Distribution rows;
  // Indexed by position: 0 stays at zero, 1 is the total, and the given columns start at 2, hence
  // the two extra records.
  std::vector<ColStatsRec> columns;
  Banner banner;

  // Takes one inner list per column, each as long as the first. For TwoRegions the first row
  // becomes {0, 14, 4, 10}: unused, total, then the two columns.
  explicit CountTable(const std::vector<std::vector<double>>& counts)
      : rows(counts.front().size()), columns(counts.size() + 2) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const double score = static_cast<double>(r + 1);
      rows[r] = {score, score, score, {0, 0}};
      for (const std::vector<double>& column : counts) {
        rows[r].values.push_back(column[r]);
        rows[r].values[kTotalPosition] += column[r];
      }
      for (std::size_t p = 0; p < columns.size(); ++p) {
        // base is increased first and count then copies it, so the two agree as in unweighted
        // data. The first column of TwoRegions ends with base 70, sumX 256 and sumX2 1028.
        columns[p].count = columns[p].base += rows[r].values[p];
        columns[p].sumX += score * rows[r].values[p];
        columns[p].sumX2 += score * score * rows[r].values[p];
      }
    }
    for (std::size_t p = kTotalPosition; p < columns.size(); ++p) {
      banner.columns.push_back({.position = p, .isTotal = p == 1, .groupStart = p == 2});
    }
    banner.groups = FindHeaderGroups(banner.columns);
  }

  // Works the moments out afresh on each call, so that a weighting or scaling factor set
  // beforehand takes effect.
  TestResult TTest(int ttv) {
    setup.opt.Set(Opt::TTV, ttv);
    for (ColStatsRec& column : columns) PR_ColumnMoments(setup, column);
    return PR_MeanTTestMatrix(setup, {columns}).At(3, 2);
  }
};

CountTable TwoRegions() { return CountTable({{4, 8, 14, 26, 18}, {10, 14, 16, 12, 8}}); }

TEST(Distributions, AgreeWithPublishedValues) {
  EXPECT_EQ(PR_StudentTProb(0, 5), 1);
  EXPECT_NEAR(PR_StudentTProb(1, 1), 0.5, kClose);
  EXPECT_NEAR(PR_StudentTProb(-2.228, 10), 0.050012, kClose);
  EXPECT_NEAR(PR_StudentTProb(2, 7.5), 0.082897, kClose);
  EXPECT_NEAR(PR_StudentTProb(1.96, 1e4), 0.050024, kClose);
  // For these parameters the function is 6x^2 - 8x^3 + 3x^4, which at 0.3 gives 0.54 - 0.216 +
  // 0.0243 = 0.3483.
  EXPECT_NEAR(PR_IncompleteBeta(0.3, 2, 3), 0.3483, kClose);
  EXPECT_NEAR(PR_IncompleteBeta(0.7, 2, 3), 0.9163, kClose);
  EXPECT_NEAR(FProbability(4.103, 2, 10), 0.049995, kClose);
  EXPECT_NEAR(FProbability(1.88, 9, 200000), 0.049990, kClose);
  // With 2 upper and practically endless lower degrees of freedom the tail is exp(-3) = 0.049787;
  // the huge argument must not overflow on the way.
  EXPECT_NEAR(FProbability(3, 2, 1e300), 0.049787, kClose);
  EXPECT_NEAR(PR_ChiSquareProb(3.841, 1), 0.050014, kClose);
  EXPECT_NEAR(PR_ChiSquareProb(30, 15), 0.011921, kClose);
  EXPECT_NEAR(PR_ChiSquareProb(124.342, 100), 0.05, 1e-4);
  EXPECT_NEAR(PR_ChiSquareCritical(0.01, 3), 11.345, 1e-3);
}

TEST(Distributions, AreUndefinedOutsideTheirDomains) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double result :
       {PR_StudentTProb(2, 0.5), PR_StudentTProb(nan, 5), PR_StudentTProb(2, nan),
        PR_IncompleteBeta(1.1, 2, 3), PR_ChiSquareProb(-1, 2), PR_ChiSquareProb(1, 0)}) {
    // The marker has to be an ordinary number for this to pass, since a NaN handed through would
    // not equal even itself.
    EXPECT_EQ(result, kUndefinedReal);
  }
}

TEST(Distributions, ACriticalValueMustBeExceeded) {
  EXPECT_EQ(NormalConfidenceLevel(1.96), 94);
  EXPECT_EQ(NormalConfidenceLevel(1.9601), 95);
  EXPECT_EQ(NormalConfidenceLevel(3.2905), 99);
  EXPECT_EQ(NormalConfidenceLevel(3.2906), 100);
  EXPECT_EQ(KolmogorovSmirnovProb(1.36), 0.1);
  EXPECT_EQ(KolmogorovSmirnovProb(1.37), 0.05);
}

// The 1st percentile lies 1/7 of the way through the first band, at 10/7. The 7th uses that band
// up exactly, so it falls midway between 10 and 20, the edges of the empty band. The 50th needs 43
// of the 93 in the last band.
TEST(Descriptive, QuantilesInterpolateWithinARowAndSplitTheGapBetweenRows) {
  const Distribution bands = {{0, 5, 10, {7}}, {10, 15, 20, {0}}, {20, 30, 40, {93}}};
  ColStatsRec column{.base = 100};
  FormatOptions opt;
  opt.Set(Opt::ILE, 100);
  DescribeDistribution(opt, bands, 0, column);
  EXPECT_DOUBLE_EQ(column.Quantile(1), 10.0 / 7);
  EXPECT_DOUBLE_EQ(column.Quantile(7), 15);
  EXPECT_DOUBLE_EQ(column.Quantile(50), 20 + 20 * 43.0 / 93);
}

TEST(Descriptive, DegenerateColumns) {
  CountTable table({{0, 0, 0}, {0, 1, 0}, {0, 9, 0}, {4, 1, 4}});
  table.setup.opt.Set(Opt::MOD, 1);
  for (std::size_t p = 0; p < table.columns.size(); ++p) {
    PR_ColumnMoments(table.setup, table.columns[p]);
    DescribeDistribution(table.setup.opt, table.rows, p, table.columns[p]);
  }
  EXPECT_EQ(table.columns[2].mean, kUndefinedReal) << "nobody";
  EXPECT_EQ(table.columns[3].mean, 2) << "one respondent";
  EXPECT_EQ(table.columns[3].sd, kUndefinedReal);
  EXPECT_EQ(table.columns[4].se, 0) << "all alike";
  EXPECT_EQ(table.columns[5].mode, kUndefinedReal) << "a tie";
}

TEST(MeanTests, EachVarianceRuleIsUnmovedByTheScalingFactor) {
  // The four combinations share one set of expected figures. Under TTV 5 the means differ by
  // 0.757143 and the error variances 0.019000 and 0.027514 add up, so t is 0.757143 / 0.215672 =
  // 3.5106.
  for (const bool weighted : {false, true}) {
    for (const double sfx : {1, 10}) {
      SCOPED_TRACE(testing::Message() << "weighted " << weighted << ", SFX " << sfx);
      CountTable table = TwoRegions();
      table.setup.weighted = weighted;
      table.setup.sfx = sfx;
      EXPECT_NEAR(table.TTest(1).statistic, 3.540039, kClose);
      EXPECT_NEAR(table.TTest(1).p, 0.000558, kClose);
      EXPECT_NEAR(table.TTest(2).statistic, 3.378513, kClose);
      EXPECT_NEAR(table.TTest(5).statistic, 3.510622, kClose);
      EXPECT_NEAR(table.TTest(5).p, 0.000628, 1e-6);
      EXPECT_EQ(table.TTest(0).statistic, kUndefinedReal);
    }
  }
}

TEST(MeanTests, FIsUnmovedByTheScalingFactorAndStandsBesideTheTestAgainstTheRest) {
  CountTable table({{4, 8, 14, 26, 18}, {10, 14, 16, 12, 8}, {14, 22, 18, 10, 6}});
  table.setup.opt.Set(Opt::TTF, 1);
  table.setup.effectiveBases = true;
  for (ColStatsRec& column : table.columns) {
    // Squared weights that sum to the base are those of respondents weighted 1, so the effective
    // base equals the plain one.
    column.sumW2 = column.base;
    PR_ColumnMoments(table.setup, column);
  }
  PR_MeanTests(table.setup, table.banner, table.columns);
  EXPECT_NEAR(table.columns[2].testStat, 14.032052, kClose);
  EXPECT_NEAR(table.columns[2].restT, 5.095173, kClose);
  EXPECT_NEAR(table.columns[3].restP, 0.251937, kClose);

  table.setup.sfx = 10;
  PR_MeanTests(table.setup, table.banner, table.columns);
  EXPECT_NEAR(table.columns[2].testStat, 14.032052, kClose);

  table.setup.sfx = 1;
  table.setup.opt.Set(Opt::SHG, 10);
  table.setup.opt.Set(Opt::TTV, 2);
  PR_MeanTests(table.setup, table.banner, table.columns);
  EXPECT_NEAR(table.columns[2].testStat, 5.218398, kClose) << "t with separate variances";
}

// Yates takes n/2 off the difference of the cross products: 12*16 - 7*5 = 157 less 20 is 137, and
// 137^2 * 40 / (19*21*17*23) = 4.812286. Where n/2 is 500 and the difference 20, it stops at 0. In
// the sparse table all six expected counts are below 5.
TEST(FrequencyTests, ChiSquareCorrectsTwoByTwoAndWithholdsSparseTables) {
  const struct {
    std::string_view why;
    std::vector<std::vector<double>> counts;
    int chi;
    double chi2, p;
  } cases[] = {
      {"Yates", {{12, 7}, {5, 16}}, 1, 4.812286, 0.028258},
      {"empty rows and columns", {{12, 0, 7}, {0, 0, 0}, {5, 0, 16}}, 1, 4.812286, 0.028258},
      {"correction exceeds difference", {{0, 10}, {2, 988}}, 1, 0, 1},
      {"sparse", {{2, 3, 7}, {6, 3, 2}}, 1, kUndefinedReal, kUndefinedReal},
      {"sparse, but asked for", {{2, 3, 7}, {6, 3, 2}}, 2, 4.743266, 0.093328},
  };
  for (const auto& [why, counts, chi, chi2, p] : cases) {
    // With just two columns in use, testing a column against the rest is the same as testing the
    // pair, so both settings must agree.
    for (const int shg : {0, 1}) {
      SCOPED_TRACE(testing::Message() << why << ", SHG " << shg);
      CountTable table(counts);
      table.setup.opt.Set(Opt::CHI, chi);
      table.setup.opt.Set(Opt::SHG, shg);
      PR_ChiSquare(table.setup.opt, table.banner, table.rows, table.columns);
      EXPECT_NEAR(table.columns[2].chi2, chi2, kClose);
      EXPECT_NEAR(table.columns[2].chi2P, p, kClose);
    }
  }
}

TEST(FrequencyTests, KolmogorovSmirnovBetweenPairs) {
  const CountTable table = TwoRegions();
  const KSTestMatrix matrix = PR_KSTestPairs(table.banner, table.rows, table.columns);
  // The largest gap between the cumulative shares is at the third row: 40/60 - 26/70 = 0.295238.
  EXPECT_NEAR(matrix.At(2, 3).statistic, 0.295238, kClose);
  EXPECT_EQ(matrix.At(3, 2).p, 0.01);
  EXPECT_EQ(matrix.At(2, 2).statistic, kUndefinedReal);
}

TEST(FrequencyTests, MannWhitneyNeedsMoreThanOneRank) {
  // Everybody is in the same row, so the ranks are all tied and their variance is zero; Z must be
  // undefined rather than divided by it.
  CountTable table({{0, 30}, {0, 40}});
  PR_MannWhitney(table.banner, table.rows, table.columns);
  EXPECT_EQ(table.columns[2].mwwZ, kUndefinedReal);
}

// The pooled share is 120/250 = 0.48, so PooledZ is 0.2 / sqrt(0.48 * 0.52 * (1/100 + 1/150)) =
// 3.100868. The 30 shared respondents shrink the error and raise t, while the continuity
// correction takes 1/200 + 1/300 off the difference.
TEST(ProportionTests, EachRuleOnSixtyAgainstFortyPercent) {
  using enum ProportionRule;
  const struct {
    ProportionRule rule;
    double statistic;
    int level;
  } cases[] = {{PooledZ, 3.100868, 99},   {SeparateZ, 3.162278, 99},
               {PooledT, 3.094660, 99},   {CorrectedT, 2.965716, 99},
               {OverlapT, 3.549819, 100}, {CorrectedOverlapT, 3.401910, 100},
               {CorrectedZ, 2.971666, 99}};
  for (const auto& [rule, statistic, level] : cases) {
    SCOPED_TRACE(static_cast<int>(rule));
    const ProportionResult result = PR_PropTest(rule, {60, 100, 100}, {60, 150, 150}, 30);
    EXPECT_NEAR(result.statistic, statistic, kClose);
    EXPECT_EQ(result.level, level);
  }
  // For two samples of 10 the correction is 1/20 + 1/20 = 0.1, more than the difference of 0.09,
  // so no level is reached. An empty base likewise gives 0.
  EXPECT_EQ(PR_PropTest(CorrectedT, {50, 100, 10}, {41, 100, 10}).level, 0);
  EXPECT_EQ(PR_PropTest(PooledZ, {5, 10, 10}, {0, 0, 0}).level, 0);
}

// A level counts as soon as it is equalled: 79 shows nothing and 80 one sign. With the last
// argument true, the case of the letter tells 80 from 90; with false it stays as given, and 90
// looks like 80.
TEST(Markers, ShowTheLevelReached) {
  const MarkerStyle one{80, 90, 95, 99, u'+', u'+'};
  const MarkerStyle two{80, 90, 95, 99, u'+', u'*'};
  const struct {
    int level;
    std::u16string_view oneSymbol, twoSymbols, letter, mixedCaseLetter;
  } cases[] = {{79, u"", u"", u"", u""},
               {80, u"-", u"-", u"b", u"b"},
               {90, u"--", u"*", u"B", u"b"},
               {95, u"---", u"*+", u"B+", u"b+"},
               {100, u"----", u"*++", u"B++", u"b++"}};
  for (const auto& [level, oneSymbol, twoSymbols, letter, mixedCaseLetter] : cases) {
    SCOPED_TRACE(level);
    EXPECT_EQ(PR_SymbolMarker(one, level, Direction::Lower), oneSymbol);
    EXPECT_EQ(PR_SymbolMarker(two, level, Direction::Lower), twoSymbols);
    EXPECT_EQ(PR_LetterMarker(one, level, u"b", true), letter);
    EXPECT_EQ(PR_LetterMarker(one, level, u"b", false), mixedCaseLetter);
  }
}

TEST(Markers, AFullPoolKeepsTheTextsItHas) {
  MarkerPool pool;
  const std::u16string text(150000, u'a');
  const int code = PR_MarkerPool(pool, text).value();
  // The refused text must leave the pool as it was, and a text already held must still be found
  // although there is no room for another copy.
  EXPECT_EQ(PR_MarkerPool(pool, text + u'b'), std::nullopt);
  EXPECT_EQ(PR_MarkerPool(pool, text), code);
  EXPECT_EQ(MarkerText(pool, {}, code), text);
}

TEST(GroupingLetters, AreSharedByEntriesThatDoNotDiffer) {
  // Each entry's key is its position; two differ when they are more than 2 apart.
  std::vector<GroupingEntry> entries = {{1, 1}, {9, 9}, {4, 4, true}, {7, 7}, {5, 5}};
  // Positions are unsigned, so the larger one must come first or the difference wraps round and
  // counts as differing. The letters are read in the order the call leaves the entries: 9 has A, 5
  // has B, and 7, within 2 of both, has AB. The flagged 4 gets small letters.
  AssignGroupingLetters(entries, true, [](std::size_t a, std::size_t b) { return a - b > 2; });
  std::vector<std::u16string> letters;
  for (const GroupingEntry& entry : entries) letters.push_back(entry.letters);
  EXPECT_THAT(letters, testing::ElementsAre(u"A", u"AB", u"B", u"bc", u"C"));
}

}  // namespace
}  // namespace zq::print
