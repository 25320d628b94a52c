// Table arithmetic and its functions, seen in the cells of the tables file.
#include "engine/tables_job.h"

namespace zq::test {
namespace {

using testing::DoubleNear;
using testing::HasSubstr;
using testing::Pointwise;

// DoubleNear does not match two NaNs, so the expectations below count on the undefined value being
// equal to itself.
constexpr double U = kUndefinedReal;

//       #N       #W            counts   squared weights
// Total 6 3 3    6.5 3   3.5   6 3 3    8.75 3.5  5.25
// 1     3 1 2    3   1.5 1.5   3 1 2    3.5  2.25 1.25
// 2     2 1 1    1.5 1   0.5   2 1 1    1.25 1    0.25
// 3     3 1 2    4   1   3     3 1 2    6    1    5
constexpr std::string_view kTables =
    "F=DBL, T #N=$BRAND*$SEX, T #W=$BRAND*$SEX+$WT, T #STATS=$SPEND*$SEX, T #WSTATS=$SPEND*+$WT,\n"
    "T #PAIRS(F=SIG5)=$SEX*$BRAND, T #FLOAT(F=NDBL)=$SEX*,";

// Only the sections a case lists are compared: {{13, 7, 7}} says nothing about the later sections
// of its table.
struct Case {
  std::string statements;       // A '?' stands for the name of the case's own table.
  std::vector<Cells> expected;  // Its first sections.
};

// All the cases run in one MANIP stage, so each finds the work array as the one before left it.
void ExpectTables(TablesJob& job, const std::vector<Case>& cases) {
  // $AT is shared by the cases, so a value set by one holds for the next until it is changed.
  // Tables such as #A are shared in the same way, which means that cases cannot be reordered
  // freely.
  std::string statements = "F=DBL, D I$AT=0,";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // In the third case "MT ?=" becomes "MT #R2=", and the comma that the case leaves out is
    // added. A ? inside a quoted text would be replaced as well.
    for (const char c : "\n" + cases[i].statements + ",") {
      statements += c == '?' ? "#R" + std::to_string(i) : std::string(1, c);
    }
  }
  ASSERT_EQ(job.Count(kTables, "", kSmallDefinitions, StageOf("MANIP", statements)), 0)
      << job.Text("job Listing.txt") << job.log();
  // The whole stage has run by now, so a table is seen as its last MT left it, not as it was
  // between steps.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (std::size_t section = 0; section < cases[i].expected.size(); ++section) {
      EXPECT_THAT(job.Section("R" + std::to_string(i), section),
                  Pointwise(DoubleNear(1e-4), cases[i].expected[section]))
          << cases[i].statements << ", section " << section;
    }
  }
  // The neighbours of what was written are as they were counted.
  EXPECT_EQ(job.Section("N"), (Cells{6, 3, 3, 3, 1, 2, 2, 1, 1, 3, 1, 2}));
  // The cases that store into #N or #FLOAT aim at a part out of range, so both must come through
  // unchanged.
  EXPECT_EQ(job.Section("FLOAT"), (Cells{6, 3, 3}));
}

TEST(Manip, PartsAndScalarsCombineFromLeftToRight) {
  TablesJob job;
  // No operator binds tighter than another: in the second case 1 2 1 1 plus 6 3 3 3 gives 7 5 4 4,
  // and only then does *10 give 70 50 40 40. Brackets without a name, as in /(C0), take a part of
  // the table named before them. Part numbers start at 0, which holds the totals in #N. The
  // character case writes 1 only if eight characters come back unchanged from a table cell.
  ExpectTables(job, {{"MT ?=#N*2", {{12, 6, 6, 6, 2, 4, 4, 2, 2, 6, 2, 4}}},
                     {"MT ?=#N(R1-2,C1-2)+#N(E0-3)*10", {{70, 50, 40, 40}}},
                     {"MT ?=#N(C2)*100/(C0)", {{50, 66.6667, 50, 66.6667}}},
                     {"D W$MEN=#N(R0,C1), MT ?=#N(R$)-$MEN", {{0, -2, -1}}},
                     {"MT ?=#N, MT ?(R1-2,C1-2)=(7,8,9,10), MT ?(C0)=0",
                      {{0, 3, 3, 0, 7, 8, 0, 9, 10, 0, 1, 2}}},
                     {"D $AT=2, MT ?=#N(R$AT)", {{2, 1, 1}}},
                     {"MT ?=#N(R0), MT ?(E$AT)=9", {{6, 3, 9}}},
                     {"MT ?=#PAIRS(R1)", {{3, 1, 1, 1, 0, 0, 1}}},
                     {"D S$CELL=F*4,T,F, D W$FIFTH=$CELL(#PAIRS), MT ?=(0), MT ?=$FIFTH", {{1}}},
                     {"D C$IN='12345678', MT ?=(0,0), MT ?(R1)=$IN, D C$OUT(8), D $OUT=?(R1,C0),\n"
                      "IF $OUT.EQ.$IN, MT ?=1",
                      {{1, 1}}},
                     {"MT #BY=(0,0,2,U), MT ?=(0,4,U,1), MT ?=?/#BY", {{0, U, U, U}}}});
  // 0/0 gives 0, and U/2 and 1/U give U, without a report.
  EXPECT_EQ(job.status().executeDataErrors, 1) << "only 4/0 is reported";
  EXPECT_THAT(job.log(), HasSubstr("divide by zero"));
}

TEST(Manip, APartOutOfRangeReadsAsUndefinedAndTakesNothing) {
  TablesJob job;
  ExpectTables(job, {{"D $AT=4, MT ?=#N(R$AT)", {{U, U, U}}},
                     {"MT ?=#N(R0)+#N(R$AT), MT #N(R$AT)=9", {{U, U, U}}},
                     {"D $AT=-1, MT ?=#W(R0), MT ?(C$AT)=9", {{6.5, 3, 3.5}, {6, 3, 3}}},
                     {"D $AT=U, MT ?=#N(E$AT), MT #FLOAT(E$AT)=9", {{U}}}});
  // One error comes from the first case, two from the second, one from the third and two from the
  // fourth: reading and storing are reported alike.
  EXPECT_EQ(job.status().executeDataErrors, 6);
  EXPECT_THAT(job.log(), HasSubstr("Table part-id out of range"));
}

TEST(Manip, SectionsOfWeightedAndUnweightedTablesMix) {
  TablesJob job;
  // The sections are weighted counts, unweighted counts and squared weights. An unweighted table
  // lends its counts to all three, so adding #N(R1) to the totals gives 6.5+3, 6+3 and 8.75+3. A
  // scalar factor scales all three, but a table factor changes only the weighted one: 6.5*3 is
  // 19.5, while 6 and 8.75 stay. WW and WU pick the weighted and the unweighted section.
  ExpectTables(job,
               {{"MT ?=#W(R0)+#W(R1)", {{9.5, 4.5, 5}, {9, 4, 5}, {12.25, 5.75, 6.5}}},
                {"MT ?=#W(R0)+#N(R1)", {{9.5, 4, 5.5}, {9, 4, 5}, {11.75, 4.5, 7.25}}},
                {"MT ?=#W(R0), MT ?=#N(R1)+#W(R0)*2", {{19, 8, 11}, {18, 8, 10}, {23.5, 9, 14.5}}},
                {"MT ?=#W(R0)*#N(R1)", {{19.5, 3, 7}, {6, 3, 3}, {8.75, 3.5, 5.25}}},
                {"MT ?=#W(R0), MT ?=#N(R2)", {{2, 1, 1}, {2, 1, 1}, {2, 1, 1}}},
                {"MT ?=#W(WU,R0)", {{6, 3, 3}, {6, 3, 3}}},
                {"MT ?=#W(WW,R0)", {{6.5, 3, 3.5}, {6.5, 3, 3.5}}},
                {"MT ?=#W(R0), MT ?(WU)=(7,8,9)", {{6.5, 3, 3.5}, {7, 8, 9}, {8.75, 3.5, 5.25}}},
                {"MT ?=#W(R0), MT ?(WW)=1", {{1, 1, 1}, {6, 3, 3}, {8.75, 3.5, 5.25}}},
                {"MT ?=#N(WU,R0), MT #NEXT=#N(R0), MT ?(WU)=?(WU)+1+#NEXT", {{13, 7, 7}}},
                {"MT ?=#FLOAT, MT ?=#W(R0), MT ?(R1)=U", {{6.5, U, 3.5}}}});
}

TEST(Manip, FunctionsOfWholeParts) {
  TablesJob job;
  // Sums and averages skip undefined cells, so the average of #A is 20/4. With nothing defined
  // %TAVG gives 0 but %TMAX gives U. Equal values share a rank and the next rank is left out: 5 9
  // 5 1 rank 2 1 2 4. Of two equally common values %TMODE takes the larger, and it gives U when
  // none repeats. In %TVAL a lower bound of U takes in undefined cells too.
  ExpectTables(
      job, {{"MT #A=(5,9,5,U,1), MT ?=%RNK(#A)", {{2, 1, 2, U, 4}}},
            {"MT ?=%RNK(#W(R1-3,C0))", {{2, 3, 1}, {2, 3, 1}}},
            {"MT ?=%SQRT(#A-5)+1", {{1, 3, 1, U, U}}},
            {"MT ?=%TRUN(#W(R0)/2)", {{3, 1, 1}, {3, 1, 1}}},
            {"MT ?=%TSUM(#A)*2", {{40}}},
            {"MT ?=%TAVG(#A)", {{5}}},
            {"MT ?=%TMAX(#A)", {{9}}},
            {"MT ?=%TMIN(#A)", {{1}}},
            {"MT ?=%TAVG(#A(R3))", {{0}}},
            {"MT ?=%TMAX(#A(R3))", {{U}}},
            {"MT #B=(3,1,2,3,2), MT ?=%TMODE(#B)", {{3}}},
            {"MT ?=%TMODE(#B(R0-2))", {{U}}},
            {"MT ?=%TMED(#B(R0-3))", {{2.5}}},
            // The median of 1 2 2 3 3 is the second of two values spread over 0 to 4.
            {"F=MDR4, MT ?=%TMED(#B)", {{3}}},
            {"MT #C=(2,4,U), MT ?=%TSTA(#C)", {{3, 2, 6, 20, 3, 1.41421, 1, 1}}},
            // Men spend 10, 30 and 60.
            {"MT ?=%STA(#STATS(C1))", {{3, 3, 100, 4600, 33.33333, 25.16611, 14.52966, 211.11111}}},
            // The error of a weighted mean rests on the unweighted count.
            {"MT ?=%STA(#WSTATS)",
             {{6.5, 6.5, 215, 8750, 33.07692, 17.25984, 7.04630, 49.65035},
              {6, 6, 210, 9100, 35, 18.70829, 7.63763, 58.33333}}},
            {"MT ?=#A, MT ?=%TNEG(1,5)", {{-5, 9, -5, U, -1}}},
            {"MT ?=#A, MT ?(R1-4)=%TVAL(U,#N(R0,C0),0)", {{5, 9, 0, 0, 0}}},
            // A cell is chosen by its weighted count; its respondents stay a count.
            {"MT ?=#W(R0), MT ?=%TVAL(3,3,U)", {{6.5, U, 3.5}, {6, U, 3}, {8.75, U, 5.25}}},
            {"MT ?=#W(R0), MT ?=%TVAL(3,3.5,-1)", {{6.5, -1, -1}, {6, 3, 3}, {8.75, 3.5, 5.25}}},
            {"MT ?=#W(R0), MT ?=%TNEG(1,4)", {{6.5, -3, -3.5}, {6, 3, 3}, {8.75, 3.5, 5.25}}},
            {"MT #TEXT=#A, MT #TEXT=%TEX(0,4,'few'), MT #TEXT=%TNEG(U,99), MT #TEXT=#TEXT*2,\n"
             "MT ?=#A+#TEXT",
             {{-5, -9, -5, U, U}}},
            {"MT ?=%TSUM(#TEXT)", {{-38}}},
            {"MT ?=#FLOAT, MT ?=#TEXT(R2-4)", {{-10, U, U}}}});
  // The text that %TEX put in the last cell outlives both %TNEG and the doubling, although %TSUM
  // skips it and adding it to a number gives U.
  EXPECT_TRUE(IsTextReference(job.Section("TEXT").back()));
}

// Weights 300 respondents, unevenly spread over 2 x 3 x 4 cells, and counts them again.
int WeightToRims(TablesJob& job, const std::string& sex, const std::string& age,
                 const std::string& total = "1000") {
  std::string data;
  for (int i = 0; i < 300; ++i) {
    // A record is three digits for sex, age and area: i = 0 gives 211 and i = 4 gives 121.
    data += std::to_string((1 + (i % 7 < 2)) * 100 + (1 + i % 5 % 3) * 10 + 1 + i % 11 % 4) + "\n";
  }
  job.Write("job.asc", data);
  // The order of the stages matters: MANIP turns the counts in #WEIGHTS into weights, and TABLES
  // then looks up a respondent's weight by $CELL, whose codes must follow the order of that
  // table's cells. The first number of a target is its total.
  return job.Count("T #WEIGHTS(F=DBL)=$BOTH*$AREA,", "",
                   "D S$SEX=$1/1-2, D S$AGE=$2/1-3, D S$AREA=$3/1-4, D S$BOTH=$SEX.BY.$AGE,\n"
                   "D S$CELL=$BOTH.BY.$AREA, D M$ALL=$SEX,$AGE,$AREA,",
                   StageOf("MANIP", "F=DBL, MT #SEX=(" + sex + "), MT #AGE=(" + age +
                                        "), MT #AREA=(10,1,2,3,4),\nMT #WEIGHTS=%RIM(" + total +
                                        ",#WEIGHTS,#SEX,#AGE,#AREA),") +
                       StageOf("TABLES", "D W$WT=$CELL(#WEIGHTS), T #MARGINS=$ALL*+$WT,"));
}

TEST(RimWeighting, EveryMarginMeetsItsTarget) {
  const struct {
    std::string sex, age, total;
    Cells expected;
  } cases[] = {
      {"100,48,52", "1,.2,.3,.5", "1000", {1000, 480, 520, 200, 300, 500, 100, 200, 300, 400}},
      {"100,48,52", "1,.2,.3,.5", "0", {300, 144, 156, 60, 90, 150, 30, 60, 90, 120}},
      {"100,48,52", "1,.4,0,.6", "1000", {1000, 480, 520, 400, 0, 600, 100, 200, 300, 400}},
      // Targets that add up to slightly more than their total are still met together.
      {"1,.5,.500005", "4,1,1,2", "100", {100, 50, 50, 25, 25, 50, 10, 20, 30, 40}},
  };
  for (const auto& [sex, age, total, expected] : cases) {
    SCOPED_TRACE(sex + " " + age + " " + total);
    TablesJob job;
    ASSERT_EQ(WeightToRims(job, sex, age, total), 0) << job.log();
    // The return value alone would not do, since missed targets are counted as errors without
    // ending the run.
    EXPECT_EQ(job.status().executeErrors, 0) << job.log();
    // Targets are shares of their own total: 48 of 100 makes 480 of 1000. A total of 0 keeps the
    // sum at the 300 respondents, so the same share makes 144.
    EXPECT_THAT(job.Section("MARGINS"), Pointwise(DoubleNear(1e-3), expected));
  }
}

TEST(RimWeighting, FaultyTargetsFailTheRun) {
  for (const auto& [sex, tag] : {std::pair("1.00002,.5,.5", "%RIM TAR\n"),
                                 {"1,.5,.50002", "%RIM TAR\n"},
                                 {"1,1.5,-.5", "%RIM TAR<0\n"},
                                 {"1,1,U", "%RIM TAR<0\n"},
                                 {"0,0,0", "%RIM TAR=0\n"}}) {
    TablesJob job;
    EXPECT_EQ(WeightToRims(job, sex, "4,1,1,2"), -1) << sex;
    // The line end in the tag keeps "%RIM TAR" from matching "%RIM TAR<0". Parts that miss their
    // total by .00002 are refused in either direction, while the .000005 in the test above is let
    // through.
    EXPECT_THAT(job.log(), HasSubstr(tag)) << sex;
    EXPECT_THAT(job.log(), testing::Not(HasSubstr("iterations used")));
  }
}

TEST(RimWeighting, TheLogTellsHowWellItWent) {
  const auto weigh = [](TablesJob& job, const std::string& actuals) {
    return job.Count("T #W(F=DBL)=$SEX*$SEX,", "", kSmallDefinitions,
                     StageOf("MANIP", "F=DBL, MT #W(R1-2,C1-2)=(" + actuals +
                                          "), MT #A=(2,1,1), MT #B=(4,1,3),\n"
                                          "MT #W=%RIM(80,#W,#A,#B),"));
  };
  TablesJob job;
  // Weights 1, 3, 1, 3: 80 x 80 / 200 is an effective size of 32.
  ASSERT_EQ(weigh(job, "10,10,10,10"), 0) << job.log();
  EXPECT_THAT(job.log(), HasSubstr("total ESS: 32.0000\n"));
  // The effective 32 out of 40 respondents is 80%.
  EXPECT_THAT(job.log(), HasSubstr("efficiency: 80.00%\n"));

  // Targets that no weights can meet are counted as errors, and the run goes on.
  for (const std::string actuals : {"10,0,0,10", "10,10,0,0"}) {
    // In the first table, row 1 and column 1 rest on the same cell but need 40 and 20. In the
    // second, row 2 is empty but needs 40.
    EXPECT_EQ(weigh(job, actuals), 0);
    EXPECT_GT(job.status().executeErrors, 0);
    EXPECT_THAT(job.log(), HasSubstr("Failed to achieve weighting targets"));
  }
  for (const std::string actuals : {"0,0,0,0", "10,-1,10,10"}) {
    // A table without respondents or with a negative count does end the run.
    EXPECT_EQ(weigh(job, actuals), -1);
    EXPECT_THAT(job.log(), HasSubstr("%RIM ACT"));
  }
}

}  // namespace
}  // namespace zq::test
