/*
 * Feeds short scripts to the pre-process-only run and checks how source lines, included files,
 * fault reports and the written output come out. Input files are put into the Job before the run
 * that reads them. Expand insists on a successful run, while Preprocess hands back the result for
 * the test to judge.
 */
#include <cstdlib>

#include "platform/code_page.h"
#include "preproc/expansion.h"
#include "support/faulty_files.h"

namespace zq::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// A line that yields nothing leaves no output line, but a line end inside a command still counts.
// The second [*HOLD] drops the line ends after b and c; the one after d stands. A single backquote
// keeps a bracket as text, whereas two leave it active, so [1] becomes 1.
TEST(Lines, EndWhereTheScriptsLinesDo) {
  Job job;
  ExpectExpansions(job, "",
                   {
                       {"a\r\n\r\n[*SET i=1]\n b \nlast", "a| b |last"},
                       {"a[*SET i=1,\nj=2]b", "a|b"},
                       {"a[*HOLD]\nb[*NOHOLD][*HOLD]\nc\nd\ne", "abcd|e"},
                       {"`[x`] ``[1]", "`[x`] ``1"},
                   });
}

// The cut comes after 2996 characters, not bytes: 2995 x and a three-byte € fit together. A
// substituted value is not divided, so 12 moves on whole and the 9000 characters of [t,t,t] stay
// on one line.
TEST(Lines, LongOnesAreCutWithoutLosingAnything) {
  Job job;
  const std::string most = Repeat("x", 2995);
  const std::string text = Repeat("t", 3000);
  ExpectExpansions(job, "[*SET t='" + text + "']",
                   {
                       {most + "abcde", most + "a|bcde"},
                       {most + "€b", most + "€|b"},
                       {most + "[12]b", most + "|12b"},
                       {"a[t,t,t]", "a|" + text + text + text},
                   });
}

TEST(Files, AreIncludedInPlace) {
  Job job;
  job.Write("part.stp", "one\n[*INSERT sub/inner.txt] two");
  job.Write("sub/inner.txt", "[+n]");
  job.Write("library/part.stp", "hidden");
  job.Write("library/common.stp", "common");
  job.Write("empty.stp", "");
  setenv("ZOVINS", job.Path("library").c_str(), 1);
  // The part.stp beside the job wins over the one in ZOVINS. Both inclusions share n, so [+n]
  // gives 1, then 2.
  EXPECT_EQ(Expand(job, "[*SET n=0]<[*INCLUDE part]> [*IN PART][*IN empty] [*INCLUDE common]"),
            "<one|1 two> one|2 two common");
  // Without the variable, [*INCLUDE common] below must fail, and later tests in this process do
  // not inherit it.
  unsetenv("ZOVINS");
  EXPECT_THAT(job.log(), HasSubstr("The following file is empty."));

  job.Write("self.stp", "[*INCLUDE self]");
  ExpectFaults(
      job, "",
      {{"[*INCLUDE common]", 123, job.Path("common.stp")}, {"[*INCLUDE self]", 305, "self.stp"}});
}

// Ω is beyond Windows-1252, in which ASCII holds texts. A file in UTF-8 shows it by its other
// characters; one in Windows-1252 cannot have Ω.
TEST(Files, MayBeInUtf8OrWindows1252WithoutAMark) {
  Job job;
  job.Write("utf8.stp", "Géneros € Ω");
  job.Write("ansi.stp", Utf8ToAnsi("Géneros €"));
  job.Write("marked.stp", "\xEF\xBB\xBFGéneros Ω");
  job.Write("plain.stp", "Generos");
  const std::string script = "[*IN utf8]|[*IN ansi]|[*IN marked]|[*IN plain]";
  EXPECT_EQ(Expand(job, script), "Géneros € Ω|Géneros €|Géneros Ω|Generos");
  EXPECT_EQ(Expand(job, script, "ASCII"), "Géneros € ?|Géneros €|Géneros ?|Generos");
}

TEST(Files, HaveTheirLineFeedsCounted) {
  Job job;
  job.Write("whole.txt", "a\r\nb\r\nc\r\n");
  job.Write("open end.txt", "a\nb\nc");
  job.Write("empty.txt", "");
  // Line feeds are counted, not lines, so the unfinished c leaves b at 2. A missing file empties
  // c, which held 1.
  EXPECT_EQ(Expand(job,
                   "[*SET c=1][*LINES a=whole.txt][*LINES b='open end.txt'][*LINES c=none.txt]"
                   "[*LINES d=empty.txt][*LINES e=empty.txt][a]/[b]/[c]/[d]/[e]"),
            "3/2///0");
}

TEST(Report, ShowsWhereTheFaultLiesAndWhatTheIndexesHold) {
  Job job;
  job.Write("part.stp", "\n\nab [d.1]");
  // Round 1 has i=4 and skips to [*1]. Round 2 includes part.stp, where [d.1] brings in the faulty
  // text [1+*], so the log must trace three levels.
  EXPECT_EQ(Preprocess(job,
                       "good\n[*SET n='05',e='',t='x'][*DATA d(M=P)=[1+*]]\n"
                       "[*SBDEF s=p][*SBEND s][*SBCALL s=t]\n"
                       "[*DO i=4:9][*SKIP 1 ON i.LT.5][*IN part][*1][*END i][also bad]"),
            -1);
  EXPECT_EQ(OutputOf(job), "good");
  const std::string script = job.Path("job.stp");
  for (const std::string& line : std::initializer_list<std::string>{
           "[*IN part] --> ab [d.1] --> [1+*}",
           ">>Error occurred in substituted text at position 4",
           ">>      Called from line 3, position 7 in part.stp",
           ">>      Called from line 6, position 38 in " + script,
           " Entered PP code at line 3, position 3 in part.stp",
           " *DO i, current time round is 2, started at line 6, position 10 in " + script,
           " n = 5 \"05\"", " e is empty", " t = \"x\"", " d is a data set with 1 items",
           " s is a subroutine name with 1 parameters",
           " p is a subroutine parameter for s currently set to t"}) {
    EXPECT_THAT(job.log(), HasSubstr(line));
  }
  // An unknown name gives 301, which [also bad] would raise if reading went on after the first
  // fault.
  EXPECT_THAT(job.log(), Not(HasSubstr("0301")));
}

TEST(Report, ADumpLetsTheRunGoOn) {
  Job job;
  const std::string filler = Repeat("x", 150);
  EXPECT_EQ(Expand(job, filler + "[*5D]a[*PPINFO][*SKIP 6]b[*6D]"), filler + "a");
  // The braces hold the last 100 characters read: 95 x and the five of [*5D].
  EXPECT_THAT(job.log(), HasSubstr("{" + Repeat("x", 95) + "[*5D]}"));
  EXPECT_THAT(job.log(), HasSubstr(">> Dump occurred at line 3"));
  EXPECT_THAT(job.log(), HasSubstr("for dump request 5"));
  EXPECT_THAT(job.log(), HasSubstr(filler + "[*5D]a[*PPINFO]"));
  EXPECT_THAT(job.log(), HasSubstr("for dump request 0"));
}

TEST(PreprocessOnlyRun, StripLeavesAPlainScript) {
  Job job;
  ASSERT_EQ(job.Run("START CONTROL,\nfinish control,\n[*SET a=1]`[[a]`]é\nlast", "PPONLY(STRIP)"),
            0);
  // Read shows raw bytes, so the mark and the CR LF ends can be checked. STRIP drops the control
  // section and the backquotes.
  EXPECT_EQ(job.Read("job Output.txt"), "\xEF\xBB\xBF[1]é\r\nlast\r\n");
}

TEST(PreprocessOnlyRun, FailsWhenItsOutputCannotBeWritten) {
  Job job;
  // Each round fails one later operation on the file, until a round ends with none hit. The
  // operations after it succeed, so the run must remember the failure.
  for (int nth = 1;; ++nth) {
    const FaultyFiles files(nth, FaultyFiles::Lasting::Once, "Output.txt");
    const int result = Preprocess(job, "one\n[*PPINFO]two\nthree");
    if (!files.Failed()) {
      // Without a least number, the loop would also pass if no operation had ever been made to
      // fail.
      EXPECT_GT(nth, 3);
      break;
    }
    EXPECT_EQ(result, -1) << files.failure();
    EXPECT_THAT(job.log(), HasSubstr("Pre-process not completed successfully"));
  }
}

}  // namespace
}  // namespace zq::test
