/*
 * Runs small survey scripts as data jobs and compares the texts they leave: the report, the CSV
 * file, the log and what was shown to the person answering. SurveyJob writes a file of two records
 * and puts shared definitions ahead of a test's own statements. The Dialogue tests queue their
 * answers before the run, which takes them in order. Spacing is part of what is compared, so a
 * change of layout shows up here.
 */
#include <string>

#include "engine/data_job.h"
#include "engine/report/number_text.h"
#include "framework/undefined.h"

namespace zq {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// The parentheses matter: with braces this would be a string of two characters, the one with code
// 20 and a space.
const std::string kIndent(20, ' ');

// Two respondents.
struct SurveyJob : test::DataJob {
  // The first record is serial 001, sex 1, brand flags 1, 0, 1 and 025, which $WT divides to 2.5.
  // The second is serial 002, sex 2, no brands, and it ends before columns 8-10, so they read as
  // blank.
  SurveyJob() { Write("a.asc", "0011101025\n0022000\n"); }

  // The caller's statements go last because they use the variables defined here. The tests take a
  // result of 0 as a completed run and -1 as a failed one.
  int RunSurvey(const std::string& control, const std::string& statements) {
    return RunData("C='a.asc',\n" + control,
                   "SERIAL NUMBER IN COLUMNS 1-3,\nD S$SEX=$4/1-2,\nX $SEX='Male;Female',\n"
                   "XT $SEX='The \"sex\"',\nD M$BRAND=$5/1,$6/1,$7/1,\n"
                   "X $BRAND='Alpha;Beta;Gamma',\nD W$WT=$8-10/10,\n" +
                       statements);
  }
};

TEST(Listing, ItemsAreListedUnderTheirRecordAndSummarized) {
  SurveyJob job;
  ASSERT_EQ(job.RunSurvey("",
                          "LIST 'All'.&$SEX.$BRAND.$WT.$8-10,\n"
                          "FORMAT=NVWL/NVNL,\nIF $SEX/1, LIST $BRAND.$WT,"),
            0)
      << job.log();
  // Only the first record passes IF $SEX/1, hence its extra line of figures and the closing 1
  // (50%) out of 2 tests. The & makes $SEX print Male, while $BRAND without it prints 1;3.
  EXPECT_THAT(
      job.Report(),
      AllOf(HasSubstr(" Record 001\n" + kIndent +
                      " All $SEX is Male $BRAND is 1;3 $WT is 2.5 $(8-10) are 025\n" + kIndent +
                      "    1    3    0         2.5000\n Record 002\n" + kIndent +
                      " All $SEX is Female $BRAND is empty $WT is 0.0 $(8-10) are blank\n"),
            HasSubstr(" Data lines used 2\n Records 2\n End of data\n List summary\n"
                      " Occurrences 2 -\n" +
                      kIndent +
                      " All $SEX  $BRAND  $WT  $(8-10)\n Occurrences 1 (50%). Tests 2 -\n")));
}

TEST(Listing, LongLinesBreakBetweenItems) {
  SurveyJob job;
  ASSERT_EQ(job.RunSurvey("STRIPRPT,\nRPTSPL=30,\nMAXREC=1,", "LIST $SEX.$BRAND.$WT,"), 0);
  // The first two items take 24 of the 30 characters. The weight needs 11 more, which makes 35, so
  // the line breaks before it.
  EXPECT_EQ(job.Report(), " $SEX is 1 $BRAND is 1;3\n $WT is 2.5\n");
}

TEST(Listing, ScriptSetsTheHeadingAndSeesThePages) {
  test::DataJob job;
  job.Write("a.asc", "1\n2\n3\n4\n5\n");
  // A page counts up to line 5, and the first loses two lines to its start and its heading.
  EXPECT_EQ(job.Listed("C='a.asc',\nRPTLPP=6,",
                       "D C$XRPTJH='Wave 3',\nD I$XRPTPG,\nD I$XRPTLN,\nLIST $1,\n"
                       "LIST CSV(T) $XRPTJH.$XRPTPG.$XRPTLN,"),
            "Wave 3\t1\t3\nWave 3\t1\t4\nWave 3\t1\t5\nWave 3\t2\t2\nWave 3\t2\t3\n");
  EXPECT_THAT(job.Report(), testing::StartsWith(" Wave 3\n \n" + kIndent));
}

TEST(Listing, CsvRowsLineUpWithTheirHeaders) {
  SurveyJob job;
  ASSERT_EQ(job.RunSurvey("", "LIST CSV(H,Q) $IOBS.&$SEX.&*$BRAND.*$SEX.$8-10,"), 0) << job.log();
  // A * gives a variable one column per code, and a code that is not set leaves its field empty,
  // so the rows stay aligned. Quotes inside a text are doubled. $BRAND has no XT text and is
  // headed by its own name.
  EXPECT_EQ(job.Text("job Report.csv"),
            R"(SERIAL,SEX,BRAND_1,BRAND_2,BRAND_3,SEX_1,SEX_2,8-10
"SERIAL","The ""sex""","$BRAND_1","$BRAND_2","$BRAND_3","The ""sex""_1","The ""sex""_2",8-10
1,"Male","Alpha",,"Gamma",1,,025
2,"Female",,,,,2, 
)");
}

TEST(Listing, RunControlDecidesWhatACheckDoes) {
  const struct {
    std::string control, logged;
    bool listed;
  } cases[] = {
      {"", "Write commands rejected 1", true},
      {"NORPT,", "Write commands rejected 0", false},
      {"MINSHOW=5,", "Data lists not allowed", false},
  };
  // The check fails for the second record, whose sex is 2, yet the run returns 0 under all three
  // settings.
  for (const auto& [control, logged, listed] : cases) {
    SCOPED_TRACE(control);
    SurveyJob job;
    EXPECT_EQ(job.RunSurvey(control, "CHECK $SEX/1,"), 0);
    EXPECT_THAT(job.log(), HasSubstr(logged));
    EXPECT_EQ(job.Report().find("$SEX is 2") != std::string::npos, listed);
  }
}

TEST(Listing, SeveralCodesForASingleVariableAreNamed) {
  SurveyJob job;
  ASSERT_EQ(job.RunSurvey("", "FORMAT=EMS,\nD S$ONE=$5/1,$6/1,$7/1,"), 0) << job.log();
  EXPECT_THAT(
      job.Report(),
      HasSubstr(" Record 001\n" + kIndent +
                "More than one value in single coded question/variable     $ONE set to 1+3\n"));
  // The second record sets none of the codes, and an empty single coded variable is not an error.
  EXPECT_EQ(job.status().executeDataErrors, 1);
}

TEST(Listing, TablesAreListedAsConstants) {
  SurveyJob job;
  ASSERT_EQ(job.Run("START CONTROL,\nC='a.asc',\nFINISH CONTROL,\nSTART DATA,\nD S$SEX=$4/1-2,\n"
                    "X $SEX='M;F',\nD I$N=$8-10,\nFINISH DATA,\nSTART TABLES,\nT #A=$SEX*$SEX,\n"
                    "T #B=$N(5)*$SEX,\nFINISH TABLES,\nSTART MANIP,\nLIST #A.#B,\nFINISH MANIP,\n",
                    "CE"),
            0)
      << job.log();
  // The cells of #A run row by row, totals first: 2 1 1, then 1 1 0 for sex 1 and 1 0 1 for sex 2.
  EXPECT_THAT(
      job.Report(),
      AllOf(HasSubstr(
                "  #A\n"
                " (         2.000,         1.000,         1.000,         1.000,         1.000,\n"
                "            .000,         1.000,          .000,         1.000),\n"),
            HasSubstr("  #B\n (        25.000,          .000),\n")));
}

TEST(Listing, RecordsAndHolecountsShowEachColumn) {
  test::DataJob job;
  job.Write("a.cbc", "/&1/5\n1\n");
  ASSERT_EQ(job.RunData("C='a.cbc',", "PRINT B $1-2,\nFORMAT=RTT,\nCOUNT $1-2 'Punches',"), 0)
      << job.log();
  const std::string margin(18, ' ');
  // Column 1 holds & and 1 in the first record and 1 in the second, so & counts 1 (50%), 1 counts
  // 2 (100%) and the codes add up to 3.
  EXPECT_THAT(
      job.Report(),
      AllOf(HasSubstr("....0\n" + margin + "'V5'\n" + margin + "'1 '\n" + margin + "'1 '\n"),
            HasSubstr(" Occurrences 2   Punches\n"),
            HasSubstr("     1     1     -     -     2     -     -     -     -     -     -"
                      "     -     -     -     1     1     -      3     2   1\n"
                      "          50%    -%    -%  100%")));

  job.Write("a.asc", "7\nx\n");
  ASSERT_EQ(job.RunData("C='a.asc',", "COUNT $1-2 'Characters',"), 0);
  EXPECT_THAT(job.Report(), HasSubstr("     1     -     -     -     -     -     -     -     -     -"
                                      "     1     -     -     1     2     -    1\n"));
}

TEST(Listing, NumbersFitTheirFields) {
  const struct {
    double x;
    std::size_t width;
    int decimals;
    Opt option;
    std::u16string_view expected;
  } cases[] = {
      {1234567, 7, 2, Opt::ZBD, u"1234567"},  {1234567, 6, 2, Opt::ZBD, u"    >>"},
      {1234.5, 9, 1, Opt::CIT, u"  1,234.5"}, {-999.96, 8, 1, Opt::PNN, u" (1000.0)"},
      {0.0004, 5, 3, Opt::ZBD, u"    *"},     {0.0005, 5, 3, Opt::ZBD, u"0.001"},
      {-0.0005, 6, 3, Opt::CIT, u" -.001"},   {kUndefinedReal, 3, 0, Opt::ZBD, u"  ?"},
  };
  // A number that is too wide first gives up its decimals, so 1234567 fits a width of 7; at 6 only
  // the overflow mark is left. At three decimals 0.0004 rounds to nothing and gets the mark *,
  // while 0.0005 rounds up.
  for (const auto& [x, width, decimals, option, expected] : cases) {
    FormatOptions options;
    options.Set(option, 1);
    EXPECT_EQ(engine::TX_FormatNumber(options, x, width, decimals, {u'-', u'*', u'?'}), expected)
        << x;
  }
}

TEST(Dialogue, AnswersAreCheckedAndStored) {
  SurveyJob job;
  job.Answer({"n", "AB", "D", "b", "ca", "1.5", "-7", "u", "Hello there", "abcd", "xy"});
  // A refused answer is asked for again, so seven questions use up eleven answers: AB, D, 1.5 and
  // abcd are turned down. A text too long for $NAME is cut to 5 characters instead.
  ASSERT_EQ(job.RunSurvey("MAXREC=1,",
                          "REPLY J$OK.'Fine',\nACCEPT $SEX.'Sex',\nACCEPT $BRAND.'Brands',\n"
                          "ACCEPT I$N.'N',\nACCEPT J$BIG.'Big',\nACCEPT C$NAME(5).'Name',\n"
                          "ACCEPT $8-10.'Field',\nLIST CSV $OK.$SEX.$BRAND.$N.$BIG.$NAME.$8-10,"),
            0)
      << job.log();
  EXPECT_EQ(job.Text("job Report.csv"), "2,2,1;3,-7, ,\"Hello\",XY \n");
  EXPECT_THAT(job.shown(), AllOf(HasSubstr("Record 001\n Fine? \n"), HasSubstr("[B] Female\n"),
                                 HasSubstr("E37"), HasSubstr("E38")));
}

TEST(Dialogue, HoldEditsTheRecordAndSteersTheRun) {
  test::DataJob job;
  job.Write("a.cbc", "0011\n0021\n0031\n0041\n");
  job.Answer({"105=/&1/2,C105,$IOBS", "I,E", "199=1", "180=12", "I",  // The first goes on.
              "110=,Aab", "G", "E",                                   // The second is rejected.
              "Q", "No", "Q", "Yes"});                                // The third ends the stage.
  // The exact text shows where the run stops: Q has to be confirmed, No leads back to the hold,
  // and after Yes neither the third record nor the fourth gets a row. The second is listed
  // although it is rejected.
  EXPECT_EQ(job.Listed("C='a.cbc',",
                       "CARD NUMBERS 1 IN COLUMN 4,\nSERIAL NUMBER IN COLUMNS 1-3,\nCHECKPOINT,\n"
                       "HOLD $110-111.'Look',\nLIST CSV $IOBS.$105.$106.$110-111,"),
            "1,&1,2, \n2, , ,AB\n");
  EXPECT_THAT(job.shown(), AllOf(HasSubstr("$105=/&1/\n $IOBS is 1\n"), HasSubstr("are AB Look")));
  EXPECT_THAT(job.log(),
              AllOf(HasSubstr("Faulty command"), HasSubstr("Faulty data location"),
                    HasSubstr("Too may data locations"), HasSubstr("Write commands rejected 1")));
}

TEST(Dialogue, HoldShowsACardAndCanBeToldToAskNoMore) {
  test::DataJob job;
  job.Write("a.asc", "0011ab\n0021\n");
  job.Answer({"D1", "F", "y"});
  EXPECT_EQ(job.RunData("C='a.asc',",
                        "CARD NUMBERS 1 IN COLUMN 4,\nSERIAL NUMBER IN COLUMNS 1-3,\n"
                        "HOLD $105-106.'Look',"),
            0);
  // In the ruler R marks the serial columns and C the card number column. After F and y the second
  // record raises no question; it is listed in the report instead.
  EXPECT_THAT(job.shown(), AllOf(HasSubstr("RRRC+....1"), HasSubstr("\n0011ab ")));
  EXPECT_THAT(job.Report(), HasSubstr(" Record 002\n" + kIndent + " $(105-106) are blank Look\n"));
  EXPECT_THAT(job.log(), HasSubstr("Write commands rejected 1"));
}

TEST(Dialogue, UnattendedRunNeverWaits) {
  SurveyJob job;
  // With no answer to be had, REPLY passes over the statements up to CHECKPOINT. The next run has
  // no CHECKPOINT, so the same REPLY ends it with -1.
  EXPECT_EQ(job.RunSurvey("", "REPLY I$OK.'Fine',\nLIST 'Skipped',\nCHECKPOINT,\nLIST 'Reached',"),
            0);
  EXPECT_THAT(job.Report(), HasSubstr(" Record 002\n" + kIndent + " Reached\n"));

  EXPECT_EQ(job.RunSurvey("", "REPLY I$OK.'Fine',"), -1);
  EXPECT_THAT(job.log(), HasSubstr("Requested action not available"));

  // NODIS drops the question, so the run goes on, and what SHOW has to say lands in the report.
  EXPECT_EQ(job.RunSurvey("NODIS,", "REPLY I$OK.'Fine',\nSHOW $SEX,"), 0);
  EXPECT_THAT(job.shown(), Not(HasSubstr("Fine")));
  EXPECT_THAT(job.Report(), HasSubstr("$SEX is 2"));
}

}  // namespace
}  // namespace zq
