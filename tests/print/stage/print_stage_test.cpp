// Which tables are printed, under which names, and what happens when a file fails.
#include <gmock/gmock.h>

#include "print/print_phase.h"
#include "print/small_survey.h"
#include "support/faulty_files.h"
#include "support/test_run.h"

namespace zq::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// Runs whole jobs through the survey fixture and compares the squeezed text of their tables with
// literals in which a bar separates the lines. A job leaves a code file and a tables file in
// kfile, and some tests print from these again, with a bare print run or with a second script that
// reaches them through ITF. Later tests damage those files or make access to them fail, so a first
// run must have written them.
class PrintStage : public SmallSurvey {
 protected:
  // The control text is joined straight onto CC=NONE, so further options need a leading comma, as
  // in ",MINSHOW=3"; Print takes them without one.
  std::string Squeeze(std::string_view tables, std::string_view control = "",
                      std::string_view after = "") {
    return Squeezed(Print(tables, "CC=NONE" + std::string(control), after));
  }
  // Prints from what the job's earlier run left behind, so Print or Squeeze has to be called
  // first.
  int PrintAgain() { return job.Run("START CONTROL,\nP,\nCC=NONE,\nFINISH CONTROL,\n"); }
};

// The PT statements set the order, so #U comes before #T. Their options override FORMAT: PTR
// brings back the row "Total 20" that NPTR had removed.
TEST_F(PrintStage, ChoosesTheTablesTheirIdsAndOptions) {
  EXPECT_EQ(
      Squeeze("FORMAT=TID/NDIS/NPTR, T #T = $q *, V = 'A<V1>;B<V2>;C<V3>;D<V4>', T #U = $q *,", "",
              "START PRINT, PT #U (ID='First')(F=PTR), PT #t (F=NAVG/ILH/SPL5000), FINISH PRINT,"),
      "Table First|Total|Total 20|Table T|Total|Maximum 4.00");
}

TEST_F(PrintStage, PrintsTheTablesOfAnotherRunUnderItsMinShow) {
  // The second script sets no MINSHOW, yet A with its 2 respondents still comes out as ~, while
  // the empty C stays a dash.
  Print("T #T (F=NPTR) = $q *,", "MINSHOW=3");
  job.Write("other.stp",
            "START CONTROL,\nITF='job',\nCC=NONE,\nFINISH CONTROL,\n"
            "START PRINT, PT #T, FINISH PRINT,\n");
  ASSERT_EQ(job.RunFile("other.stp"), 0) << job.log();
  EXPECT_EQ(Squeezed(job.Text("other Tables.txt")), "Total|A ~|B 8|C -|D 10");
}

TEST_F(PrintStage, TheIndexFileIsAPrintStageForTheSameTables) {
  Print("FORMAT=TID/NDIS, T #T (ID='O''Brien''s') = $q *, T #U = $q *,", "CC=NONE, INX");
  const std::string index = job.Text("job Index.txt");
  EXPECT_THAT(index, HasSubstr(" pt #T        (id='O''Brien''s           ') (f=spn1),\n"));
  // The index holds bare PT statements and runs once START PRINT and FINISH PRINT are put round
  // it. Its quotes are still doubled, so O'Brien's survives a second reading.
  job.Write("again.stp", "START CONTROL,\nITF='job',\nCC=NONE,\nFINISH CONTROL,\nSTART PRINT,\n" +
                             index + "FINISH PRINT,\n");
  ASSERT_EQ(job.RunFile("again.stp"), 0) << job.log();
  EXPECT_EQ(Squeezed(job.Text("again Tables.txt")),
            "Table O'Brien's|Total|Total 20|Table U|Total|Total 20");
}

// Its texts are there for a print stage that prints it; only a table printed here is warned of.
TEST_F(PrintStage, ATableLeftUnprintedTakesTheTextsOfItsVariables) {
  EXPECT_EQ(Squeeze("FORMAT=NPTR, VT $q = 'Answers', T #OFF (F=NPTB) = $q * $g,"
                    "T #BARE (F=NPTB) = $n *,",
                    "", "START PRINT, PT #OFF (F=PTB), FINISH PRINT,"),
            "Answers|Total X Y Z|A 2 1 1 -|B 8 6 2 -|C - - - -|D 10 3 7 -");
  EXPECT_THAT(job.Text("job Listing.txt"), Not(HasSubstr("Text needed")));
}

TEST_F(PrintStage, MinShowTestsEachTableOnItsOwnCells) {
  // The A of #T has 2 respondents, but #Y, worked out from it, holds 2000 in its place.
  const std::string manip = "START MANIP,\nMT #Y (F=NPTR) = #T*1000, V #Y = #T,\nFINISH MANIP,\n";
  EXPECT_EQ(Squeeze("T #T (F=NPTR) = $q *,", ",MINSHOW=3", manip),
            "Total|A ~|B 8|C -|D 10|Total|A 2000|B 8000|C -|D 10000");

  // So also in a later run that takes the tables over.
  Print("T #T (F=NPTR) = $q *,", "MINSHOW=3");
  // The stored A of #T must still be 2 when #Y is worked out; had the limit blanked it first, no
  // 2000 could appear.
  job.Write("other.stp", "START CONTROL,\nITF='job',\nCC=NONE,\nFINISH CONTROL,\n" + manip +
                             "START PRINT, PT #Y, FINISH PRINT,\n");
  ASSERT_EQ(job.RunFile("other.stp"), 0) << job.log();
  EXPECT_EQ(Squeezed(job.Text("other Tables.txt")), "Total|A 2000|B 8000|C -|D 10000");
}

// #T12A gives its digits, 12. Under ATN #A and #B share 1 because their IDs are equal, the
// unprinted #OFF uses no number, #C takes 2, HTN holds it for #D, STN9 puts #E at 9 and #F goes on
// to 10.
TEST_F(PrintStage, NumbersTables) {
  EXPECT_EQ(Squeeze(R"(FORMAT=TID/NDIS/NPTR/NPTC,
T #T12A (F=NAID) = $q *,
FORMAT=ATN,
T #A (ID='same') = $q *, T #B (ID='same') = $q *, T #OFF (F=NPTB) = $q *, T #C = $q *,
T #D (F=HTN) = $q *, T #E (F=STN9) = $q *, T #F = $q *,)"),
            "Table 12|Table 1|Table 1|Table 2|Table 2|Table 9|Table 10");
}

// #U counts A 1, B 6 and D 3, which on the 20 of #T are 5%, 30% and 15%; its own base of 10 would
// double them. #EMPTY vanishes with its empty rows.
TEST_F(PrintStage, ContinuationsUseTheBaseOfTheirFirstTable) {
  EXPECT_EQ(Squeeze(R"(FORMAT=RTV/NPRC/BRS,
T #T = $g *, V = 'X;Y;Z',
FILTER $q/3, +T #EMPTY = $g *, V = 'Nobody\X;Y;Z', FILTER OFF,
+T #OFF (F=NPTB) = $q *,
FILTER $g/1, +T #U = $q *, FILTER OFF,)"),
            "Total|Total 20|X 50%|Y 50%|A 5%|B 30%|D 15%");
}

TEST_F(PrintStage, AContinuationOfAnotherShapeStandsAlone) {
  EXPECT_EQ(Squeeze("FORMAT=NDIS, T #T = $q *, T #U = $q * $g,", "",
                    "START PRINT, PT #T, PT #U (F=CON), FINISH PRINT,"),
            "Total|Total 20|Total X Y Z|Total 20 10 10 -");
  EXPECT_TRUE(Logged(">>#U\n>>#U: Wrong number of columns"));
}

// #T stays on top while RNS1 sorts the tables that continue it. #X opts out with RNS0, so its 10
// stays below the 2 of A.
TEST_F(PrintStage, RanksSummaryTables) {
  const std::string parts = R"(
DS $a = $q/1, V = 'A', DS $b = $q/2, V = 'B', DS $d = $q/4, V = 'D', DS $x = $g/1, V = 'X',
T #T (F=NDIS) = $q *, +T #A = $a *, +T #D = $d *, +T #B = $b *, +T #X (F=RNS0) = $x *,)";
  EXPECT_EQ(Squeeze("FORMAT=RNS1," + parts), "Total|Total 20|D 10|B 8|A 2|X 10");
  EXPECT_EQ(Squeeze("FORMAT=RNS1/RNA," + parts), "Total|Total 20|A 2|B 8|D 10|X 10");
}

TEST_F(PrintStage, EmptyTablesAreSuppressedOrAskedAboutOnce) {
  job.Answer({"No"});
  EXPECT_EQ(
      Squeeze("FORMAT=NDIS/NPBT, FILTER $q/3, T #T (F=BTS) = $q *, T #U = $q *, T #V = $q *,"),
      "Total|Total -|Total|Total -");
  EXPECT_TRUE(Logged("Table #T suppressed under BTS"));
  EXPECT_EQ(job.status().printWarnings, 3);
  EXPECT_EQ(job.shown().find("A table is empty"), job.shown().rfind("A table is empty"));
  EXPECT_THAT(job.shown(), HasSubstr("Table #U output as U"));
}

// Start-up refuses INTPRT, so the phase is called directly.
TEST_F(PrintStage, TheUserCanChooseEachTable) {
  Squeeze("FORMAT=TID/PGN/NDIS/NPTR/NPTC, T #T = $q *, T #OFF (F=NPTB) = $q *, T #V = $q *,");
  TestRun test;
  test.run.scriptPath = job.Path("job.stp");
  test.run.zqvars.scriptFolder = job.Path();
  test.run.carriageControl = CarriageControl::None;
  test.run.intPrint = true;
  // Skip to V and print it; ask for T on page 40 and print it; print V; the input ends.
  test.terminal.answers = {"2", "", "3", "t", "4", "40", "1", "1"};
  EXPECT_EQ(COMPRI(test.run), 0);
  EXPECT_EQ(Squeezed(test.job.Text("job Tables.txt")),
            "Page 1|Table V|Page 40|Table T|Page 41|Table V");
}

TEST_F(PrintStage, ATableMissingFromTheDirectoryFailsTheRunAfterTheOthers) {
  Squeeze("FORMAT=NDIS, T #T = $q *, T #GONE = $q *,", "",
          "START PRINT, PT #T, PT #GONE, FINISH PRINT,");
  // The print stage names the table; the directory at the end of the code file, which the tables
  // file was written under, stays as it was.
  std::string code = job.Read("kfile/job.icf");
  // find stops at the first GONE, in the print stage, which then asks for #NONE; the last one is
  // in the directory.
  code[code.find("GONE")] = 'N';
  job.Write("kfile/job.icf", code);
  EXPECT_EQ(PrintAgain(), -1);
  EXPECT_TRUE(Logged("Table not found")) << job.log();
  EXPECT_EQ(Squeezed(job.Text("job Tables.txt")), "Total|Total 20");
}

TEST_F(PrintStage, ATablesFileWithADamagedMagicIsRefused) {
  Squeeze("T #T = $q *,");
  const std::string sound = job.Read("kfile/job.itf");
  for (const std::size_t offset : {0, 6, 13, 14, 39}) {
    SCOPED_TRACE(offset);
    job.Write("kfile/job.itf", std::string(sound).replace(offset, 1, 1, '?'));
    EXPECT_EQ(PrintAgain(), -1);
    EXPECT_TRUE(Logged("Please check that it is the right kind of file")) << job.log();
  }
  job.Write("kfile/job.itf", sound);
  EXPECT_EQ(PrintAgain(), 0) << job.log();
}

TEST_F(PrintStage, AFailedReadOrWriteNeverPassesAsSuccess) {
  Squeeze("T #T (F=TOC) = $n(5) * $g,");
  for (const char* suffix : {"Tables.txt", "Contents.txt", ".itf", ".ilf", ".icf"}) {
    // The nth file operation and those after it fail, with nth rising until a run meets no
    // failure. Getting there with nth above 1 proves that the suffix matched a file in use.
    for (int nth = 1;; ++nth) {
      FaultyFiles files(nth, FaultyFiles::Lasting::FromThenOn, suffix);
      const int result = PrintAgain();
      if (!files.Failed()) {
        EXPECT_EQ(result, 0) << job.log();
        EXPECT_GT(nth, 1) << suffix;
        break;
      }
      // A failed close counts for the text files, since buffered output may reach the disk only
      // then; for the others either result is accepted.
      if (!files.failure().starts_with("close") || suffix[0] != '.') {
        EXPECT_EQ(result, -1) << files.failure();
      }
    }
  }
}

TEST_F(PrintStage, ADamagedDirectoryEntryIsSurvived) {
  Squeeze("T #VICTIM (F=SIG5/MED) = $n(5) * $g,");
  const std::string code = job.Read("kfile/job.icf");
  const std::size_t entry = code.rfind("VICTIM");
  int failures = 0;
  // Offsets count from the first letter of the name, and starting at 8 leaves the name whole.
  // Damage may go unnoticed, but a run that fails must report a print error.
  for (std::size_t offset = 8; offset < 80; offset += offset < 24 ? 1 : 4) {
    for (const char byte : {'\x00', '\x03', '\xF1'}) {
      std::string damaged = code;
      damaged[entry + offset] = byte;
      job.Write("kfile/job.icf", damaged);
      if (PrintAgain() == 0) continue;
      ++failures;
      EXPECT_GT(job.status().printErrors, 0) << offset;
    }
  }
  EXPECT_GT(failures, 10);
}

}  // namespace
}  // namespace zq::test
