/*
 * Prints tables of one small survey with the spreadsheet output on and compares lines of the sheet
 * with known figures. Run takes control and table statements; Sheet then picks the lines of one
 * table, or just those with a given start. Run stands inside ASSERT_NO_FATAL_FAILURE because a
 * fatal failure in a helper ends only that helper, not the test. The last two tests call job.Run
 * directly to judge its result.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "print/rating_survey.h"
#include "support/faulty_files.h"

namespace zq::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;
using testing::StartsWith;

// 116 drink tea: 44 of 70 in the North, 34 of 60 in the South and 38 of 70 in the West.
using Spreadsheet = RatingSurvey;

TEST_F(Spreadsheet, HoldsEveryElementOfATableOnALineOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(Run("CSV2R", R"(%JH = 'Drinks, "hot"',
%JF = 'Office',
T #t (F=PCB/RTH/MCF65/DPR1) = $tea * $region,
V = 'Hot\Tea*drinkers',
IT = 'Title', VT = 'Rows', HT = 'Columns', BT = 'All', FT = 'Note',
+T #more (F=LBR0/NRTV) = $tea * $region,)"));
  // *** stands over South alone, whose base of 60 is under the 65 of MCF65. The PH shares run
  // along the row, so 44 of 116 gives 37.9%. The rows of #more join the same block, before its
  // single TE.
  EXPECT_EQ(job.Text("job Tables.csv"), R"csv("BE","Brivantel Tables"
"JH","Drinks, ""hot"""
"JF","Office"
"TB","T"
"IT","Title"
"VT","Rows"
"HT","Columns"
"BT","All"
"CH",,,"Region",,
"ZQ",,"Total","North (a)","South (b)","West (c)"
"CF",,,,***,,
"RT","Total",200,70,60,70
"PH","Total",,35.0%,30.0%,35.0%
CP,,%,%,%,%
"RH","Hot"
"BL"
"RW","Tea drinkers",116,44,34,38
"PV","Tea drinkers",58.0%,62.9%,56.7%,54.3%
"PH","Tea drinkers",,37.9%,29.3%,32.8%
"RW","Tea",116,44,34,38
"TE"
"EN"
)csv");
  // Text hides the mark and the CR, so the raw bytes are checked separately.
  EXPECT_THAT(job.Read("job Tables.csv"), StartsWith("\xEF\xBB\xBF\"BE\""));
  EXPECT_THAT(job.Read("job Tables.csv"), EndsWith("\"TE\"\r\n\"EN\"\r\n"));
}

TEST_F(Spreadsheet, LettersShapeTheNumbers) {
  // The row "Best" is 32, 18, 8 and 6, which SFR1 makes 0.16, 0.257, 0.133 and 0.086 of the bases.
  const struct {
    // MCB60 hides a base of exactly 60, and LMA8 and LMB6 mark 8 and 6 themselves, but MINSHOW=8
    // still shows 8. O3 in the control wins over DPA1. PNS1 counts in sixties: 36:44 is 2204, the
    // sum of 17:08, 10:02 and 9:34.
    std::string_view control, options, line;
  } cases[] = {
      {"CSV2", "DPT1", R"("RW","Best",32.0,18.0,8.0,6.0)"},
      {"CSV2", "NPCS", R"("PV","Best",16,25.7142857142857,13.3333333333333,8.57142857142857)"},
      {"CSV2F2", "PCT", R"("RW","Best",32.00%,18.00%,8.00%,6.00%)"},
      {"CSV2P1", "DPR2", R"("PV","Best",16.00%,25.71%,13.33%,8.57%)"},
      {"CSV2O3", "DPA1", R"("RS","Mean score",3.060,3.657,2.900,2.600)"},
      {"CSV2RZ", "SFR2", R"("PV","Best","*%",1%,"*%","*%")"},
      {"CSV2RZ", "MOD", R"("RS","Mode","-",4.00,3.00,2.00)"},
      {"CSV2R", "MCB60", R"("RW","Best",32,18,**,6)"},
      {"CSV2R,\nMINSHOW=8", "CMS','", R"("PV","Best",16%,26%,13%,",")"},
      {"CSV2R", "PNS1/SSQ/CLW9", R"("RS","Sum of squares","36:44","17:08","10:02","9:34")"},
      {"CSV2R", "NPRC/LMA8/LMB6", R"("MK","Best",,," < "," << ")"},
  };
  for (const auto& [control, options, line] : cases) {
    SCOPED_TRACE(std::string(control) + " " + std::string(options));
    // options.data() can go to %s because each view covers a whole literal, which ends in a null.
    ASSERT_NO_FATAL_FAILURE(
        Run(control, Format("T #t (F=%s) = $rating * $region,", options.data())));
    EXPECT_THAT(Sheet("t"), Contains(line));
  }
}

TEST_F(Spreadsheet, PercentagesAndMarksStandBesideTheirFigures) {
  // Each region takes three cells, for figure, percentage and mark. The letters move from the
  // headings to the CM line, while the + of 65+ stays in its label.
  ASSERT_NO_FATAL_FAILURE(Run("CSV2RML", R"(T #t (F=HAL/SIG/BST/NPTC/CLW12) = $rating * $region,
H = 'One\65+ (a) +c+;South (b);Two\West (c)',)"));
  EXPECT_THAT(Sheet("t"), IsSupersetOf({
                              R"("CH",,"One",,,,,,"Two",,)",
                              R"("ZQ",,"65+ ",,,"South ",,,"West ",,)",
                              R"("CM",,(a) +c,,,(b),,,(c) +a,,)",
                              R"("RW","Good",26,37%," Cb",12,20%,,10,14%,)",
                              R"("RS","Mean score",3.7,," CB",2.9,,,2.6,,)",
                          }));
  // These two checks would pass on an empty sheet too, so they rely on the one above to show that
  // the table is there.
  EXPECT_THAT(Sheet("t", R"("MK")"), IsEmpty());
  EXPECT_THAT(Sheet("t", R"("PV")"), IsEmpty());
}

TEST_F(Spreadsheet, BaseRowsComeLastUnderTTBAndLabelsKeepTheirControlsUnderPLM) {
  ASSERT_NO_FATAL_FAILURE(Run("CSV2RI", R"(SELECT WR $wt,
T #t (F=TTB/PUC/ESR/PLM/UPC/NRTV/LBR0/CAZ',') = $tea * $region,
V = 'Tea<JR>*time<U>',)"));
  const Lines lines = Sheet("t");
  // Going back six lines from the end is valid only if there are that many, hence a fatal check.
  ASSERT_GE(lines.size(), 6u);
  // UC holds the unweighted counts and RT the weighted bases. The weighted RW row is checked by
  // its start alone.
  EXPECT_THAT(std::vector(lines.end() - 6, lines.end()),
              ElementsAre(R"("IN",#T,4,4,1,1,"DIS","/CAZ','/LBR0/PUC/NRTV/TTB/ADF/UPC/PLM/ESR/")",
                          R"("UC","TEA<JR>*TIME<U>",116,44,34,38)", StartsWith(R"("RW",)"),
                          EndsWith(",200,70,60,70"), R"("RE","EFFECTIVE SAMPLE SIZE",155,55,47,54)",
                          R"("RT","TOTAL",234,83,70,81)"));
}

TEST_F(Spreadsheet, TheInfoLineGivesThePlaceAndTheNumberOfTheTablesFirstPage) {
  // The first table takes two pages of 20 lines; the third begins the fourth page, numbered 7.
  ASSERT_NO_FATAL_FAILURE(Run("CSV2I", R"(T #long (F=LPP20) = $rating * $region,
T #next = $tea * $region,
T #later (F=SPN7) = $tea * $region,)"));
  // The last two numbers are the place among the pages and the printed number. They differ for
  // #later, whose page is the fourth but is numbered 7 by SPN7.
  EXPECT_THAT(Sheet("long", R"("IN",)"), ElementsAre(StartsWith("#LONG,7,4,1,1,")));
  EXPECT_THAT(Sheet("next", R"("IN",)"), ElementsAre(StartsWith("#NEXT,2,4,3,3,")));
  EXPECT_THAT(Sheet("later", R"("IN",)"), ElementsAre(StartsWith("#LATER,2,4,4,7,")));
  const std::string pages = job.Text("job Tables.txt");
  EXPECT_EQ(std::count(pages.begin(), pages.end(), '\f'), 4);
  EXPECT_THAT(pages, HasSubstr("Page 7"));
}

TEST_F(Spreadsheet, OneLegendForTheFileEndsItWhenALevelChanges) {
  ASSERT_NO_FATAL_FAILURE(Run("CSV2G", R"(%JF = 'Office',
%FSL = 'Level SLA',
T #first (F=SIG) = $rating * $region,
T #second (F=SLA90) = $rating * $region,
T #third = $rating * $region,)"));
  const std::string sheet = job.Text("job Tables.csv");
  // The level of #first replaces SLA in the file's one legend, which cannot hold for #second at
  // 90. The sheet is therefore closed before #second, and #third is left out too.
  EXPECT_THAT(sheet, HasSubstr("\"JF\",\"Office (Level 95)\"\n"));
  EXPECT_THAT(sheet, Not(HasSubstr("\"FT\"")));
  EXPECT_THAT(sheet, EndsWith("\"EN\"\n"));
  EXPECT_THAT(Sheet("first"), Not(IsEmpty()));
  EXPECT_THAT(Sheet("second"), IsEmpty());
  EXPECT_THAT(Sheet("third"), IsEmpty());
  EXPECT_THAT(job.log(), HasSubstr("a sig level has changed"));
}

TEST_F(Spreadsheet, AnyFailureOfADataFileFailsTheRun) {
  for (const char* file : {"Tables.csv", "Tables.xml"}) {
    for (int nth = 1;; ++nth) {
      // The failure moves one operation further each round until none is hit. Both outputs are on,
      // so a fault in one file must fail the run whatever becomes of the other.
      const FaultyFiles files(nth, FaultyFiles::Lasting::Once, file);
      const int result = job.Run(Script("CSV2,\nXTABML", "T #t = $tea * $region,"));
      if (!files.Failed()) {
        EXPECT_GT(nth, 2);
        break;
      }
      EXPECT_EQ(result, -1) << files.failure();
    }
  }
}

TEST_F(Spreadsheet, NeverReplacesTheRawData) {
  const std::string data = "id,tea\n1,1\n";
  job.Write("job.csv", data);
  // Under OLDNAMES the sheet would be called job.csv, not "job Tables.csv", and so would overwrite
  // this input.
  EXPECT_EQ(job.Run(R"(START CONTROL,
CSVDATA,
C='job.csv',
OLDNAMES,
NORPT,
CSV2,
FINISH CONTROL,
START DATA,
SERIAL NUMBER,
DS $tea = $*/1,
FINISH DATA,
START TABLES,
T #t = $tea * $tea,
FINISH TABLES,
)"),
            -1);
  // Refused before the run writes anything.
  EXPECT_THAT(job.log(), HasSubstr("job.csv: Using the same one twice"));
  EXPECT_FALSE(job.Exists("job.lst"));
  EXPECT_EQ(job.Read("job.csv"), data);
}

}  // namespace
}  // namespace zq::test
