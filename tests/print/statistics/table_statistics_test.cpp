// Statistics and markers of whole runs. The expected figures were worked out with SciPy from the
// respondents' own records.
#include <gmock/gmock.h>

#include <string>
#include <tuple>

#include "print/rating_survey.h"

namespace zq::test {
namespace {

using testing::AnyOf;
using testing::ContainsRegex;
using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pointwise;

// Runs jobs over the rating survey and reads the results back from three places: rows of the CSV
// sheet, the printed pages and the log. ExpectRow compares a row of figures, normally with the
// total first and then the regions, and Marks strips the marker rows down to the cells beside the
// total. A test stops at once if its job fails, since there would be nothing to compare. Several
// routes to the same figure are often put in one job and held to one set of expected values.
class TableStatistics : public RatingSurvey {
 protected:
  // The label must occur exactly once in the table, and the number of cells must match as well as
  // their values. std::stod throws on an empty cell, so rows with gaps are compared through Sheet
  // instead.
  void ExpectRow(std::string_view table, const std::string& label,
                 const std::vector<double>& expected) const {
    SCOPED_TRACE(std::string(table) + ": " + label);
    const Lines lines = Sheet(table, R"("RS",")" + label + R"(",)");
    ASSERT_EQ(lines.size(), 1u);
    std::vector<double> figures;
    for (const std::string_view cell : Split(lines[0], ','))
      figures.push_back(std::stod(std::string(cell)));
    EXPECT_THAT(figures, Pointwise(DoubleNear(2e-6), expected));
  }

  // The marks of the five ratings and of the mean, each as "north,south,west".
  Lines Marks(std::string_view table) const {
    // Quotes and blanks go first; then the label and the empty total cell are cut at the first
    // double comma, so that Bad,,-,a,a becomes -,a,a. This relies on a total that stands first and
    // has no mark.
    Lines lines = Sheet(table, R"("MK",)");
    for (std::string& line : lines) {
      std::erase_if(line, [](char c) { return c == '"' || c == ' '; });
      line.erase(0, line.find(",,") + 2);
    }
    return lines;
  }
};

TEST_F(TableStatistics, ScoresVariablesAndValueListsGiveTheSameMoments) {
  ASSERT_NO_FATAL_FAILURE(Run("CSV2", R"(FORMAT=BST/SSQ/SDV/SER/EVR/MSE/CLW9,
T #scores = $rating * $region,
T #variable = $score * $region,
T #values = $score(9) * $region,
T #pop (F=POP) = $rating * $region,)"));
  for (const std::string_view table : {"scores", "variable", "values"}) {
    ExpectRow(table, "Base for stats", {200, 70, 60, 70});
    ExpectRow(table, "Sum of squares", {2204, 1028, 602, 574});
    ExpectRow(table, "Mean score", {3.06, 3.657143, 2.9, 2.6});
    ExpectRow(table, "Standard deviation", {1.290242, 1.153265, 1.284853, 1.208664});
    ExpectRow(table, "Standard error", {0.091234, 0.137842, 0.165874, 0.144463});
    ExpectRow(table, "Error variance", {0.008324, 0.019000, 0.027514, 0.020870});
    ExpectRow(table, "Value of t test", {33.540177, 26.531496, 17.483169, 17.997685});
  }
  // POP divides by the base itself: for North 91.7714 / 70, whose root is 1.144998.
  ExpectRow("pop", "Standard deviation", {1.287012, 1.144998, 1.274101, 1.2});
}

// For North 1.166012 / 0.157859 squared gives an effective size of about 54.6, whereas the
// 0.139365 under NESS comes from the full 70 respondents.
TEST_F(TableStatistics, WeightedErrorsRestOnTheEffectiveSampleSize) {
  ASSERT_NO_FATAL_FAILURE(Run("CSV2", R"(FORMAT=SDV/SER/CHI/SHG0,
SELECT WR $wt,
T #scores = $rating * $region,
T #variable = $score * $region,
T #plain (F=NESS) = $rating * $region,)"));
  for (const std::string_view table : {"scores", "variable"}) {
    ExpectRow(table, "Mean score", {3.068522, 3.648485, 2.928571, 2.598765});
    ExpectRow(table, "Standard deviation", {1.290001, 1.166012, 1.288988, 1.196139});
    ExpectRow(table, "Standard error", {0.103467, 0.157859, 0.188689, 0.162439});
  }
  ExpectRow("plain", "Standard error", {0.091217, 0.139365, 0.166408, 0.142966});
  // The rest is what is left of the weighted total.
  ExpectRow("scores", "Chi-square", {0, 30.012058, 1.540383, 19.024869});
}

TEST_F(TableStatistics, EqualScoresHaveNoSpreadHoweverTheyRound) {
  // 0.7 has no exact binary form, so the weighted sums round; the spread must still come out as
  // exactly 0.0, not as a tiny remainder.
  ASSERT_NO_FATAL_FAILURE(Run("CSV2", R"(FORMAT=SDV/MSE/TTF/CLW9,
SELECT WR $wt,
T #same = $rating * $region,
V = 'Bad<V0.7>;Poor<V0.7>;Fair<V0.7>;Good<V0.7>;Best<V0.7>',)"));
  EXPECT_THAT(Sheet("same", R"("RS","Standard deviation",)"), ElementsAre("0.0,0.0,0.0,0.0"));
  EXPECT_THAT(Sheet("same", R"("RS","Probability",)"), ElementsAre(",,,"));
  EXPECT_THAT(job.Text("job Tables.txt"), ContainsRegex(R"(Probability +1\.0000)"));
}

TEST_F(TableStatistics, RankingDoesNotMoveTheQuantiles) {
  ASSERT_NO_FATAL_FAILURE(Run("CSV2", R"(FORMAT=MED/ILE4/ILL/ILH/MOD,
T #ranked = $rating * $region,
V #ranked = 'Bad<V1><G1B>;Poor<V2>;Fair<V3>;Good<V4>;Best<V5><G1E>',
T #values = $score(9) * $region,)"));
  // Shows that the ranking did move the rows; otherwise the comparison below would prove nothing.
  EXPECT_THAT(Sheet("ranked", R"("RW",)").front(), HasSubstr("Fair"));
  for (const std::string_view table : {"ranked", "values"}) {
    // Quantiles follow the scores, not the printed order. North counts 4, 12, 26, 52 and 70 up to
    // each rating, so its middle respondent is in Good, score 4.
    ExpectRow(table, "Medians", {3, 4, 3, 2});
    ExpectRow(table, "Quartile 1", {2, 3, 2, 2});
    ExpectRow(table, "Quartile 3", {4, 5, 4, 3});
    ExpectRow(table, "Minimum", {1, 1, 1, 1});
    ExpectRow(table, "Maximum", {5, 5, 5, 5});
    ExpectRow(table, "Mode", {0, 4, 3, 2});  // Fair and Good tie in the total.
  }
}

TEST_F(TableStatistics, PagesShowTheTestsBetweenColumns) {
  ASSERT_NO_FATAL_FAILURE(Run("CSV2", R"(FORMAT=CLW8/ZBD,
T #groups (F=CHI/TTF/TTT/KST/MWW/SHG1) = $rating * $region,
T #rest (F=CHI/TTF/SHG0) = $rating * $region,
T #hidden (F=CHI) = $rating * $region,
H = 'North<S>;South;West',)"));
  // One chi-square serves the whole header group and stands in its first column, with (5-1) *
  // (3-1) = 8 degrees of freedom. In #hidden North still counts, and the figure moves to South,
  // the first region left in view.
  ExpectRow("groups", "Chi-square", {0, 27.700474, 0, 0});
  ExpectRow("groups", "Degrees of freedom", {0, 8, 0, 0});
  ExpectRow("hidden", "Chi-square", {0, 27.700474, 0});
  ExpectRow("rest", "Chi-square", {0, 25.572047, 1.710987, 15.201465});
  // A column that was not tested has no probability, rather than one of 0.
  EXPECT_THAT(Sheet("groups", R"("RS","Probability",)"),
              ElementsAre(testing::MatchesRegex(R"(,0\.00053[0-9]*,,)")));

  const std::string pages = job.Text("job Tables.txt");
  for (const char* row : {
           R"( 14\.03)",                 // F
           R"( 5\.10 +-1\.15 +-3\.82)",  // t against the rest
           R"( 0\.0000 +0\.2519 +0\.0002)",
           R"( -3\.5[-+ ]+-5\.3)",       // t of North against the others
           R"( 4\.86 +-1\.16 +-3\.75)",  // Mann-Whitney
           R"( 0\.0000 +0\.2493 +0\.0002)",
           R"( 0\.352 +0\.095 +0\.264)",  // Kolmogorov-Smirnov
           R"( 0\.0010 +1\.0000 +0\.0050)",
       }) {
    EXPECT_THAT(pages, ContainsRegex(row));
  }
}

// Letters name the columns a, b, c, and a column carries those it exceeds, in capitals at the
// higher level; plus and minus signs compare it with the rest. With a minimum of 61, South and its
// 60 respondents drop out. West in a group of its own is compared with nobody unless a heading
// names it by +c+ or +?+. Ranking puts South first, but the letters stay with their columns. TTV0
// leaves no marks for the mean, hence five rows.
TEST_F(TableStatistics, EachMarkerSchemeMarksTheRightCells) {
  const struct {
    std::string_view why, options, banner;
    Lines marks;
  } cases[] = {
      {"both kinds", "SIG", "", {"-,a,a", "--,,+A", ",,", "++bC,,-", "++C,,-", "++BC,,--"}},
      {"the rest", "SIG/SHG0", "", {"-,,", "--,,+", ",,", "++,,-", "++,,-", "++,,--"}},
      {"small columns", "SIG/SHG1/MCT61/MCM61", "", {",,a", ",,A", ",,", "C,,", "C,,", "C,,"}},
      {"Marascuilo", "SIG9/SHG1/TTV0", "", {",,a", ",,a", ",,", "C,,", "c,,"}},
      {"grouping", "SIG/SGP1", "", {"B,AB,A", "B,AB,A", ",,", "A,B,B", "A,AB,B", "A,B,B"}},
      {"two groups",
       "SIG/SHG1",
       R"(One\North (a);South (b);Two\West (c))",
       {",a,", ",,", ",,", "b,,", ",,", "B,,"}},
      {"named across groups",
       "SIG/SHG1",
       R"(One\North (a) +c+;South (b);Two\West (c))",
       {",a,a", ",,A", ",,", "Cb,,", "C,,", "CB,,"}},
      {"all to the right",
       "SIG/SHG1",
       R"(One\North (a) +?+;Two\South (b);Three\West (c))",
       {",a,a", ",,A", ",,", "bC,,", "C,,", "BC,,"}},
      {"South ranked first",
       "SIG/SHG1/RNA",
       R"(All\North (a)<G1B>;South (b);West (c)<G1E>)",
       {"a,,a", ",,A", ",,", ",bC,", ",C,", ",BC,"}},
  };
  std::string tables;
  // All the schemes go into one job, and the table number ties each to its marks, so both loops
  // must take the cases in the same order.
  for (int i = 0; const auto& [why, options, banner, marks] : cases) {
    tables += Format("T #t%d (F=%s) = $rating * $region,\n", i++, options.data());
    if (!banner.empty()) tables += Format("H = '%s',\n", banner.data());
  }
  ASSERT_NO_FATAL_FAILURE(Run("CSV2", tables));
  for (int i = 0; const auto& [why, options, banner, marks] : cases) {
    EXPECT_EQ(Marks(Format("t%d", i++)), marks) << why;
  }
}

TEST_F(TableStatistics, MarkersFollowWeightsOverlapsAndAMovedTotal) {
  ASSERT_NO_FATAL_FAILURE(Run("CSV2,\nINFO,\nMARKERSEP", R"(FORMAT=TTV0/SHG1,
T #apart (F=SIG3) = $rating * $drinks,
T #overlap (F=SIG5/TTV3) = $rating * $drinks,
T #right (F=SIG/SHG11/TTR) = $rating * $region,
SELECT WR $wt,
T #ess (F=SIG) = $rating * $region,
T #count (F=SIG/NESS) = $rating * $region,)"));
  EXPECT_THAT(Marks("apart"), ElementsAre(",A", ",", ",", ",", "b,"));
  EXPECT_THAT(Marks("overlap"), ElementsAre(",A", ",", ",", ",", "B,", "B,"));
  EXPECT_THAT(job.log(), HasSubstr("t test value 3.531282"));
  EXPECT_THAT(job.log(), HasSubstr("Mean t test against column, t value 4.976823"));
  EXPECT_THAT(Sheet("right", R"("MK","Good",)"), ElementsAre(R"(" ++.b.C",," -",)"));
  // Weighting cuts the effective sizes, so fewer marks appear than in #count, where NESS tests on
  // the number of respondents. The full stop in b.C is the work of MARKERSEP.
  EXPECT_THAT(Marks("ess"), ElementsAre(",,", ",,A", ",,", "C,,", "c,,"));
  EXPECT_THAT(Marks("count"), ElementsAre(",,a", ",a,A", ",,", "b.C,,", "C,,"));
}

// The shared base differs by table: everybody for #plain, the Top two row for the rows beneath it
// in #based, and the scored respondents for #means, where Best has no value.
TEST_F(TableStatistics, WeightedOverlapsAreTheEffectiveSizeOfTheSharedBase) {
  ASSERT_NO_FATAL_FAILURE(Run("CSV2,\nINFO", R"(FORMAT=SHG1/TTT1,
SELECT WR $wt,
T #plain (F=SIG5/TTV0) = $rating * $drinks,
DM $top = $score/4..5, $score/4..4, $score/5..5,
X $top = 'Top two<B>;Good;Best',
T #based (F=SIG5/TTV0/MCT5) = $top * $drinks,
T #means (F=TTV3/SIG0) = $rating * $drinks,
V = 'Bad<V1>;Poor<V2>;Fair<V3>;Good<V4>;Best',)"));
  const std::string log = job.log();
  // The 49 respondents who drink both have an effective size of 45.278; within the rows Bad and
  // Best it would be 10.782 and 11, giving t 1.763110 and 2.187427.
  EXPECT_THAT(log, HasSubstr("t test value 2.418435"));
  EXPECT_THAT(log, HasSubstr("t test value 2.996024"));
  // Below the top two, where 19 drink both, Good and Best are tested with that overlap.
  EXPECT_THAT(log, HasSubstr("t test value 2.007571"));
  // The means leave Best out: 38 of the scored respondents drink both, of effective size 34.311,
  // so t is 1.382453 at .1700, where all who drink both would give .0920 and a count of 38 .1451.
  EXPECT_THAT(job.Text("job Tables.txt"), ContainsRegex("Probability +\\.1700\n"));
}

// With scores from -2 to 2 the mean is tested against zero: North has 0.657143 / 0.137842 =
// 4.7674. Confidence is cut, not rounded: West's 0.0072 means 99.28% and shows as 99.2%, and North
// stays at 99.9%.
TEST_F(TableStatistics, MeanOverErrorIsAPairedTest) {
  ASSERT_NO_FATAL_FAILURE(Run("CSV2R", R"(FORMAT=NAVG/MSE/DPS4/CLW9,
T #p = $rating * $region,
V = 'Bad<V-2>;Poor<V-1>;Fair<V0>;Good<V1>;Best<V2>',
T #percent (F=PRO2) = $rating * $region,
V = #p,)"));
  ExpectRow("p", "Value of t test", {0.6577, 4.7674, -0.6029, -2.7689});
  EXPECT_THAT(Sheet("p", R"("MK",)"), ElementsAre(",,++,,--,"));
  EXPECT_THAT(Sheet("p", R"("RS","Probability",)"), ElementsAre(",0.0000,,0.0072"));
  EXPECT_THAT(Sheet("percent", R"("RS","Probability",)"), ElementsAre(",99.9%,,99.2%"));
}

// Scores of about 2e7 whose squared deviations are 5: sums of four such squares may be off by
// (4 n + 11) u B, 4.8 at 20,000,000 and 5.3 at 21,000,000, so that only the first spread is kept.
// Three equal scores whose sums do not round exactly still have none.
TEST_F(TableStatistics, ASpreadIsKeptUnlessTheSumsMayHoldItAsRoundingError) {
  std::string data;
  int serial = 0;
  // For set 1, B is about 4 * (2e7)^2 = 1.6e15, and 27 * 1.11e-16 * 1.6e15 is 4.8, below the 5
  // that the squares add up to. For set 2 the bound is 5.3, so its spread becomes 0.
  for (const auto& [set, first, copies] :
       {std::tuple{1, "20000000", 4}, {2, "21000000", 4}, {3, "10000000.7", 3}}) {
    for (int i = 0; i < copies; ++i) {
      const double score = std::stod(first) + (set == 3 ? 0 : i);
      // Two digits of serial, one of set and ten of score make the 13 columns that the data
      // section reads; the widths must change together.
      data += Format("%02d%d%10.1f\n", ++serial, set, score);
    }
  }
  job.Write("large.asc", data);
  ASSERT_EQ(job.Run(R"(START CONTROL,
C='large.asc',
CSV2,
FINISH CONTROL,
START DATA,
RECORD LENGTH 13,
FORMAT=ADF,
SERIAL NUMBER IN COLUMNS 1-2,
DS $set = $3/1-3,
H $set = 'Set 1;Set 2;Set 3',
DW $score = $4-13,
D W$one = 1,
FINISH DATA,
START TABLES,
FORMAT=SDV/CLW12,
T #double (F=DBL) = $score * $set,
T #values = $score(12) * $set,
SELECT WR $one,
T #weighted = $score * $set,
FINISH TABLES,
)"),
            0)
      << job.log() << job.Text("job Listing.txt");
  for (const std::string_view table : {"double", "values", "weighted"}) {
    ExpectRow(table, "Standard deviation", {4924890.772393, 1.290994, 0, 0});
  }
  const std::string pages = job.Text("job Tables.txt");
  // Splitting at form feeds can leave an empty piece, which is let through. The sheet writes a
  // missing spread as 0 where the page shows a dash.
  EXPECT_THAT(Split(pages, '\f'),
              Each(AnyOf("", ContainsRegex("Standard deviation +4924890\\.77 +1\\.29 +- +-\n"))));
}

}  // namespace
}  // namespace zq::test
