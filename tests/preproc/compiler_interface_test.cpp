/*
 * Checks the preprocessor from the side of its caller: starting a script, skipping the control
 * section, peeking, inserting a file and drawing lines with their source positions. Start prepares
 * the shared run state, and PlacedLines then draws the remaining lines until there are none.
 */
#include <vector>

#include "preproc/expansion.h"
#include "preproc/preprocessor.h"
#include "support/test_run.h"

namespace zq::preproc {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct CompilerInterface : testing::Test, test::TestRun {
  // May be called repeatedly in one test: it frees the state of the previous script and sets the
  // stop flag back to Running, since a fault may have stopped that run.
  void Start(std::string_view script, DirectoryLookups lookups = {}) {
    PPFreeState(run);
    job.Write("job.stp", script);
    run.zqvars.stopFlag = StopFlag::Running;
    run.scriptPath = "job.stp";
    ASSERT_EQ(PPStartScript(run, std::move(lookups)), 0);
  }

  // Gives lines as "head.stp:2 ! run 1", so a wrong file name or line number fails a test just as
  // wrong text does.
  std::vector<std::string> PlacedLines() {
    std::vector<std::string> lines;
    SourcePosition position;
    for (std::string line; PPNextLine(run, position, line);) {
      lines.push_back(PPSourceName(run, position) + ':' + std::to_string(position.line) + ' ' +
                      line);
    }
    return lines;
  }
};

TEST_F(CompilerInterface, LookingAheadCarriesOutNothingTwice) {
  job.Write("head.stp", "\n! run [+n]\nSTART DATA,\nSERIAL,\n");
  job.Write("formats.stp", "FORMAT=[n],");
  Start("START CONTROL,\n[*SET n=0]\nFINISH CONTROL,\n[*IN head]\n[*SKIP 1]\n\n[*1]\nlast");
  // Skipping still carries out [*SET n=0]. Peeking then reads ahead past [+n], which raises n to
  // 1; done again for the real reading, it would show 2 here and in FORMAT. The inserted file
  // comes after the peeked line and before SERIAL.
  EXPECT_EQ(PPSkipControlSection(run), 1);
  EXPECT_EQ(PPPeekStartLine(run), "STARTDATA,");
  ASSERT_EQ(PPInsertFile(run, "formats.stp"), 0);
  EXPECT_THAT(PlacedLines(),
              ElementsAre("head.stp:2 ! run 1", "head.stp:3 START DATA,", "formats.stp:1 FORMAT=1,",
                          "head.stp:4 SERIAL,", "job.stp:8 last"));
}

TEST_F(CompilerInterface, FunctionsAskTheDirectories) {
  const auto knowing = [](std::string_view known, std::int32_t value) {
    return [=](std::string_view name) {
      using enum DirectoryAnswer::Status;
      return DirectoryAnswer{name == known ? Found : NotDefined, value};
    };
  };
  // The directories are asked for Q1 and T1, in capitals and without the $ or # sign. The answers
  // 4, 5 and 6 print as 456; #Q1 is unknown to the second directory, hence error 0329.
  Start("[*SET a=%items($q1),b=%ROWS(#t1),c=%COLS(#T1)][a,b,c]\n[*SET a=%ROWS(#Q1)]",
        {knowing("Q1", 4), knowing("T1", 5), knowing("T1", 6)});
  EXPECT_THAT(PlacedLines(), ElementsAre("job.stp:1 456"));
  EXPECT_THAT(terminal.shown, HasSubstr("0329"));
}

// Any character of a script that uses most commands may be the last, or be missing.
TEST_F(CompilerInterface, DamagedScriptsEndOrAreReported) {
  job.Write("p.stp", "[i]`]");
  const std::string script =
      "[*SET a=(1+2),t='x[a]'][*DATA d(M=P,L=2)=[a],[*IN p]][*SBDEF s=q][q.2,@&t][*SBEND s]\n"
      "[*DO i=1:2][*PUSH i][*SBCALL s=d][*POP][*SLE][*SKIP 1 ON i.GT.a][~i][*1D][*END i]";
  for (std::size_t at = 1; at < script.size(); ++at) {
    // One variant ends the script at this place, the other drops a single character and keeps the
    // rest.
    for (const std::string& damaged : {script.substr(0, at), std::string(script).erase(at, 1)}) {
      terminal.shown.clear();
      Start(damaged);
      PlacedLines();
      // A stop must come with a message and a message with a stop; neither may occur alone.
      EXPECT_EQ(Stopped(run), !terminal.shown.empty()) << damaged;
    }
  }
}

}  // namespace
}  // namespace zq::preproc
