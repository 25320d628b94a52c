// Reading statements, and reporting what is wrong with them.
#include "compiler/compilation.h"
#include "framework/text/strings.h"
#include "support/faulty_files.h"

namespace zq::test {
namespace {

using enum RunMessage;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// A line end inside a text, with the blanks after it, is read as one blank, which gives "Old
// ones". After FORMAT=CPC? the question mark starts comments, so 'Age!' needs no backquote before
// its exclamation mark.
TEST(StatementReader, BlanksCaseLinesAndCommentsCarryNoMeaning) {
  Compilation c(
      "s t a r t\tdata, ! the first stage\n"
      "De fine s$Age=$1/1,\n"
      "! a comment in mid-list, with a comma\n"
      "   $1/2, x $AGE='Young`! ones;Old\n"
      "      ones', FORMAT=CPC?,\n"
      "xt $age='Age!', ? now this is the comment\n"
      "finish data,");
  ASSERT_EQ(c.result(), 0) << c.Listing();
  EXPECT_EQ(c.Text(c.Variable("Age").textV), "Young`! ones{2}Old ones{2}");
  EXPECT_EQ(c.Text(c.Variable("Age").textVT), "Age!{3}");
}

// The pre-processor hands a line of text of more than 2,996 bytes over in pieces.
TEST(StatementReader, ReadsALongLineOfTextAsOneLine) {
  std::string labels;
  for (int i = 1; i <= 500; ++i) labels += Format("lab%04d;", i);
  // Drops the last semicolon, which would otherwise open a label beyond the 500 that $V has.
  labels.pop_back();
  const std::string statement = "V $V='" + labels + "',";
  // The cut falls inside the 374th label, 2,990 bytes into the list.
  constexpr std::size_t kCut = 2996;
  std::string withLineEnd = labels;
  // V $V=' takes six bytes, so byte 2,996 of the statement is byte 2,990 of the list. The first
  // 373 labels take 373*8 = 2,984 bytes, and the cut falls between lab037 and 4. A real line end
  // there is read as a blank, hence "lab037 4".
  withLineEnd.insert(kCut - 6, " ");

  std::string substituted = labels;
  // [p] is as long as lab, so the text keeps its length. It does not contain lab, so searching
  // again from the same place cannot find the replacement.
  for (std::size_t at = 0; (at = substituted.find("lab", at)) != std::string::npos;) {
    substituted.replace(at, 3, "[p]");
  }
  const struct {
    std::string_view why;
    std::string line;
    std::string expected;  // The list of labels that the text must hold.
  } cases[] = {
      {"a cut inside a label", statement, labels},
      {"a substitution moved to the next piece", "[*SET p='lab']V $V='" + substituted + "',",
       labels},
      {"a line end at the cut", statement.substr(0, kCut) + '\n' + statement.substr(kCut),
       withLineEnd},
  };
  for (const auto& [why, line, expected] : cases) {
    SCOPED_TRACE(why);
    Compilation c(StageOf("DATA", "D S$V(500),\n" + line));
    ASSERT_EQ(c.result(), 0) << c.Listing().substr(0, 300);
    std::string texts;
    // Builds the stored form, each label followed by {2}. For the last label find returns npos and
    // substr takes the rest; from then wraps to 0, but the loop ends before using it.
    for (std::size_t from = 0, to = 0; to != std::string::npos; from = to + 1) {
      to = expected.find(';', from);
      texts += expected.substr(from, to - from) + "{2}";
    }
    EXPECT_EQ(c.Text(c.Variable("V").textV), texts);
  }

  Compilation listed(StageOf("DATA", "D S$V(500),\n" + statement));
  EXPECT_THAT(listed.Listing(),
              HasSubstr("\n" + statement.substr(0, kCut) + "\n" + statement.substr(kCut) + "\n"));
  // The comment runs to the end of the line of text.
  ExpectDiagnostics("START DATA,", {{"D I$A=1, ! " + std::string(kCut, 'x') + " D I$B=$NONE,", {}}},
                    "FINISH DATA,");
}

// A piece goes on in the next one exactly where its line of text had no line end, whatever stands
// between the cut and the line end, and the compiler sees the lines that a pre-process-only run
// writes.
TEST(StatementReader, JoinsPiecesOnlyWhereTheirLineOfTextGoesOn) {
  constexpr std::size_t kCut = 2996;
  const std::string comment = "!" + std::string(kCut - 1, 'x');
  // The ten characters ahead of the x's count too, so the included text fills a piece to its last
  // byte.
  const std::string included = "D I$A=1, !" + std::string(kCut - 10, 'x');
  ASSERT_EQ(comment.size(), kCut);
  ASSERT_EQ(included.size(), kCut);
  // One byte less moves the cut. In the INCLUDE case the text is then 2,995 bytes long, the blank
  // behind the construct is byte 2,996, and the cut falls after that blank instead of before it.
  const auto shorter = [](const std::string& text) { return text.substr(0, text.size() - 1); };
  const struct {
    std::string_view why;
    std::string part, lines;
    std::string expanded;  // The lines of the stage that the pre-process-only run writes.
    bool ownStatement;     // Whether D I$B=2 is a statement, not part of a comment.
  } cases[] = {
      {"a construct that puts nothing in, then the line end", "", comment + "[*SET a=1]\nD I$B=2,",
       comment + "\nD I$B=2,", true},
      {"the same one byte shorter", "", shorter(comment) + "[*SET a=1]\nD I$B=2,",
       shorter(comment) + "\nD I$B=2,", true},
      {"an included file that ends at the cut", included, "[*INCLUDE part] D I$B=2,",
       included + "\n D I$B=2,", false},
      {"the same one byte shorter", shorter(included), "[*INCLUDE part] D I$B=2,",
       shorter(included) + " \nD I$B=2,", false},
      {"a held line feed at the cut", "", "[*HOLD]" + comment + "\nD I$B=2,",
       comment + "\nD I$B=2,", false},
  };
  for (const auto& [why, part, lines, expanded, ownStatement] : cases) {
    SCOPED_TRACE(why);
    Job job;
    job.Write("part.stp", part);
    Compilation c(job, "job", StageOf("DATA", lines));
    ASSERT_EQ(c.result(), 0) << c.Listing().substr(0, 300);
    const std::vector<VarDirEntry> variables = c.Variables(0);
    // A comment that runs on over the cut swallows D I$B=2 without any diagnostic, so the result
    // of 0 above cannot tell the cases apart; only the presence of $B in the directory does.
    EXPECT_EQ(std::ranges::count(variables, "B", &VarDirEntry::name), ownStatement ? 1 : 0);
    EXPECT_EQ(std::ranges::count(variables, "A", &VarDirEntry::name), part.empty() ? 0 : 1);

    ASSERT_EQ(job.RunFile("job.stp", "PPONLY"), 0);
    EXPECT_EQ(job.Text("job Output.txt"),
              "START CONTROL,\nFINISH CONTROL,\nSTART DATA,\n" + expanded + "\nFINISH DATA,\n");
  }
}

// An unclosed text runs to the end of the script and takes FINISH DATA with it, so FINISH is not
// found. Where $NONE is undefined, that fault is reported instead and FINISH DATA is still seen.
TEST(StatementReader, TheScriptEndsWhereOnlyCommentsFollowItsLastFinish) {
  ExpectDiagnostics(
      "START DATA,",
      {{"D I$A=1, D I$LONGER_THAN_TWENTY_CHARACTERS=2, FINISH DATA,", {}},
       {"FINISH DATA, ! the end\n\n! and a closing comment line that is rather long", {}},
       {"FINISH DATA,\nSTART DECK,\nFINISH DECK, ! the end\n\n! notes", {}},
       {"FINISH DATA,\nSTART DECK,\nFINISH DECK,\nanything at all", {StatementOutOfOrder}},
       {"D I$A=1,", {FinishNotFound}},
       {"XT $NONE='never closed,\nFINISH DATA,", {VariableReferencedBeforeDefinition}},
       {"D I$A=1, XT $A='never closed,\nFINISH DATA,", {FinishNotFound}},
       {"FINISH TABLES,", {StartFinishOutOfOrder}},
       {"FINISH DATA NOW,", {StatementNotTerminatedProperly}},
       {"FINISH DATA,\nMANIP,\nFINISH MANIP,", {StatementOutOfOrder}},
       {"FINISH DATA,\nSTART OVER,\nFINISH OVER,", {UnrecognisedStatement, StartFinishOutOfOrder}}},
      "");
}

// Unrecognised statements in a row make one error until a good statement comes: QUIT, QUIT AGAIN
// gives one, and the QUIT behind D I$B=1 gives the second.
TEST(Classifier, ReportsAFaultyStatementOnceAndGoesOn) {
  ExpectDiagnostics(
      "START DATA, D S$A(2),",
      {{"QUIT, QUIT AGAIN, D I$B=1, QUIT,", {UnrecognisedStatement, UnrecognisedStatement}},
       {"WSHEET 1, D I$B=1, TCH 2,", {StatementOutOfOrder, StatementOutOfOrder}},
       {"START DATA,", {StatementOutOfOrder}},
       {"TEMPORARY /5/,", {StatementOutOfOrder}},
       {"THEN,", {ThenWithoutIf}},
       {"IF $NONE/1, THEN, STOP, ENDIF,", {VariableReferencedBeforeDefinition}},
       {"GOTO E, FORMAT=DPT1, SELECT WR 1, STOP, @E, STOP,", {InaccessibleStatement}},
       {"IF $A/1, GOTO FINISH, STOP,", {}},
       {"FINISH DATA, START PRINT, BT $A='a', FT $A='a', FINISH PRINT, START DATA,",
        {StatementNotInThisStage, StartFinishOutOfOrder}}},
      "FINISH DATA,");
}

TEST(Diagnostics, NameTheFileAndLineAndFailTheRun) {
  Job job;
  job.Write("more.stp", "D I$B=1,\n\nD I$C=$NONE,\n");
  Compilation c(
      job, "job",
      "START DATA,\nD W$A=1,\nD I$A=2,\n[*INCLUDE more.stp]\nFORMAT=DPT0,\nFINISH DATA,\n");
  EXPECT_EQ(c.result(), -1);
  EXPECT_THAT(c.Listing(), HasSubstr("D I$A=2,\n>>  Error at line 5 in " + job.Path("job.stp") +
                                     "\n>>  Last few chars parsed were {STARTDATA,DW$A=1,DI$A=}\n"
                                     ">>F 304 Faulty variable redefinition\n"));
  EXPECT_THAT(c.Listing(), HasSubstr(">>  Error at line 3 in more.stp\n"));
  EXPECT_THAT(c.Listing(), HasSubstr(">>  Warning at line 7 in "));
  EXPECT_THAT(job.log(), HasSubstr("F 302 Variable referenced before definition"));
  EXPECT_THAT(job.log(), HasSubstr(" Errors so far 2"));
  EXPECT_EQ(job.status().compileErrors, 2);
  EXPECT_EQ(job.status().compileWarnings, 1);
  EXPECT_EQ(c.Header().errorLevel, Severity::Error);
}

// The missing FINISH is noticed only when the input is used up, so the error gets the last line,
// 3+2 = 5, although the last characters parsed come from the line before the comment.
TEST(Diagnostics, GiveAFaultFoundAtTheEndTheLastLine) {
  Job job;
  const Compilation c(job, "job", "START DATA,\nD I$A=1,\n! no FINISH\n");
  EXPECT_THAT(c.Listing(), EndsWith("! no FINISH\n>>  Error at line 5 in " + job.Path("job.stp") +
                                    "\n>>  Last few chars parsed were {STARTDATA,DI$A=1,}\n"
                                    ">>A 395 FINISH not found\n"));
}

// The redefinition is reported only once WRV asks for it, and NWFS silences the warning for
// FORMAT=DPT0, but the wrong argument count still comes through under NWBP. EMU1 allows one error:
// the second, for $C, brings TooManyErrorsFound, and $D is not reported.
TEST(Diagnostics, OptionsSilenceWarningsButNeverErrors) {
  ExpectDiagnostics("START DATA, D I$A=1,",
                    {{"D $A=2,", {}},
                     {"FORMAT=WRV, D $A=2,", {RedefinedVariable}},
                     {"FORMAT=NWFS, FORMAT=DPT0,", {}},
                     {"FORMAT=NWBP, D W$B=%SIGI(1,2),", {WrongArgumentCount}},
                     {"FORMAT=EMU1, D $B=1, D $C=1, D $D=1,",
                      {VariableWrongType, VariableWrongType, TooManyErrorsFound}}},
                    "FINISH DATA,");
}

TEST(Diagnostics, GoToTheLogWithoutAListing) {
  Compilation c(StageOf("DATA", "D $A=1, D $B=1,"), "NOLST");
  EXPECT_THAT(c.Listing(), IsEmpty());
  const std::string& log = c.job().log();
  EXPECT_THAT(log, HasSubstr(">>  Error at line 4 in "));
  EXPECT_THAT(log, HasSubstr("D $A=1, D $B=1,"));
  // The first and last places found are the same only if the line, which holds two errors, was
  // written once. The check above rules out that both searches found nothing.
  EXPECT_EQ(log.find("D $A=1, D"), log.rfind("D $A=1, D")) << "the line is shown once";
}

TEST(Listing, ShowsTheCodeUnderObjAndNoLinesUnderNlst) {
  Compilation c(StageOf("DATA", "FORMAT=OBJ,\nD W$A=1, D W$B=$A, @P,\nFORMAT=NLST/NOBJ,\nSTOP,"));
  EXPECT_THAT(c.Listing(), testing::ContainsRegex(" +[0-9]+:    133         10001\n"));
  EXPECT_THAT(c.Listing(), HasSubstr(":     99\n         @         1\n"));
  EXPECT_THAT(c.Listing(), Not(HasSubstr("STOP")));
}

TEST(Listing, CrossReferenceGivesTheListingsLineNumbers) {
  std::string jumps;
  for (int i = 0; i < 10; ++i) jumps += "IF $A/1, GOTO P,\n";
  Compilation c(StageOf("DATA", "D S$A=$1/1-2, X $A='a;b', XT $A='t',\n" + jumps + "@P,") +
                    StageOf("TABLES", "T #T=$A*$A,"),
                "XREF");
  ASSERT_EQ(c.result(), 0) << c.Listing();
  const std::string listing = c.Listing();
  EXPECT_THAT(listing, HasSubstr("\n          4   D S$A="));
  EXPECT_THAT(listing, testing::ContainsRegex("\nP +[0-9]+      5      6      7      8      9"
                                              "     10     11     12     13\n {21}14\n"));
  EXPECT_THAT(listing, HasSubstr("       A S     2     1/  0      4      5      6      7      8"
                                 "      9     10\n" +
                                 std::string(26, ' ') + "     11     12     13     14     18\n"));
  EXPECT_THAT(listing, HasSubstr("T        S/U     9         1     18\n"));
}

TEST(CompileStart, ReadsTheHouseFormatsOnceAtTheHeadOfTheDataStage) {
  Job job;
  job.Write("formspec.stp", "FORMAT=DPT2,\n");
  // The script does not name formspec.stp, and its option must come up exactly once although a
  // second stage follows.
  Compilation c(job, "job", StageOf("DATA", "D I$A=1,") + StageOf("TABLES", ""));
  EXPECT_THAT(c.Diagnostics(), IsEmpty());
  EXPECT_THAT(c.Options(c.LabelsHeader().formatRecordPos), ElementsAre(OptionPair{Opt::DPT, 2}));
}

// A line must be compiled before the next one is pre-processed: %ITEMS($a) gives 3 from $1/1-3,
// and %ROWS(#t) gives 4 from the table one line above it.
TEST(CompileStart, ThePreProcessorSeesWhatTheLineBeforeDefined) {
  Compilation c(StageOf("DATA", "D S$A=$1/1-3,\n[*SET n=%ITEMS($a)]D M$B([n]),") +
                StageOf("TABLES", "T #T(F=NPTB)=$A*,\n[*SET r=%ROWS(#t)]D M$C([r]),"));
  ASSERT_EQ(c.result(), 0) << c.job().log();
  EXPECT_EQ(c.Variable("B").length, 3);
  EXPECT_EQ(c.Variable("C", 1).length, 4);
}

TEST(CompilePhase, AScriptCutAnywhereFailsCleanly) {
  const std::string script =
      "START DATA,CARD NUMBERS 1 IN COLUMN 9,SERIAL NUMBER IN 1-2,F=CAZ'x',D S$A=$3/1,"
      "X='<(-)2><G1B><&PAG>a`;',FINISH DATA,";
  for (std::size_t length = 0; length < script.size(); length += 2) {
    EXPECT_EQ(Compilation(script.substr(0, length)).result(), -1) << script.substr(0, length);
  }
  EXPECT_EQ(Compilation(script).result(), 0);
}

TEST(CompilePhase, AFileThatCannotBeWrittenFailsTheRun) {
  for (const char* suffix : {".icf", ".ilf"}) {
    // Makes the first file operation fail, then the second, and so on, with a fresh job each time.
    // The loop ends with the first run in which nothing failed, and that run must succeed.
    for (int nth = 1;; ++nth) {
      Job job;
      const FaultyFiles files(nth, FaultyFiles::Lasting::Once, suffix);
      const int result =
          job.Run("START CONTROL,\nFINISH CONTROL,\n" + StageOf("DATA", "D I$A=1,"), "C");
      EXPECT_EQ(result, files.Failed() ? -1 : 0) << files.failure();
      if (!files.Failed()) break;
    }
  }
}

}  // namespace
}  // namespace zq::test
