/*
 * Runs short scripts with loops, skips, the stack and subroutines and compares the expanded text
 * or the reported error. The second argument of the helpers is script text that the cases of a
 * table share, such as starting values. A "|" in an expected result stands for a line break.
 */
#include "preproc/expansion.h"

namespace zq::test {
namespace {

// After a normal end the index has no value, so <[i]> prints <>; left through *SLE it keeps its
// value, hence 3=3. The step 4 in 1:10:4 visits 1, 5 and 9. The loop up to 2147483647 must end
// without counting past the largest 32-bit number. *SLE leaves at the limit itself: 1:4:2 makes
// its last pass at 3, not 4, so the comma after 3 stays.
TEST(Loops, VisitEachValue) {
  Job job;
  ExpectExpansions(job, "",
                   {
                       {"[*DO i=1:3]x[i][*END i]<[i]>", "x1x2x3<>"},
                       {"[*DO i=3:1:-1]\nx[i]\n[*END i]\n", "x3|x2|x1"},
                       {"[*DO i=1:10:4][*FOR c=i:7][c] [*END c][*END i]", "1 7 5 7 9 7 "},
                       {"[*DO i=2147483646:2147483647][i] [*END i]", "2147483646 2147483647 "},
                       {"[*DO i=1:5][*BLOCK 1 ON i.EQ.2][*LAST i][*1][i][*END i]", "12"},
                       {"[*DO i=1:3][i][*SLE],[*DO j=1:1][*END j][*END i]=[i]", "1,2,3=3"},
                       {"[*FOR i=4:9][i][*SLE],[*END i]", "4,9"},
                       {"[*DO i=1:4:2][i][*SLE],[*END i]", "1,3,"},
                   });
}

// In the first case the body is "a" from open.stp plus [i] from the script. In the second, *END
// sits in close.stp, and the jump back to the loop start makes the script insert that file again.
TEST(Loops, MayEndInAnotherFileThanTheyBegin) {
  Job job;
  job.Write("open.stp", "[*DO i=1:3]a");
  job.Write("close.stp", "b[*END i]");
  ExpectExpansions(job, "",
                   {{"[*IN open][i][*END i].", "a1a2a3."}, {"[*DO i=1:2][*IN 'close'].", "bb."}});
}

// Skipped text is not expanded: [oops] raises no error and a skipped *SET a=2 leaves a at 1. In
// the first case `[*3] is escaped and so is no label, while [*1+2] is computed to 3 and ends the
// skip.
TEST(Skips, DropTextUpToTheirLabel) {
  Job job;
  // Strings compare without regard to case, so 'B' is not below 'a', though its byte value is
  // smaller. A skip out of a loop ends the loop and leaves the index at the value reached, as in
  // x2.
  ExpectExpansions(
      job, "[*SET a=1,t='x']",
      {
          {"a[*SKIP 3]b[*2][oops]`[*3][[*1+2]c", "ac"},
          {"[*SKIP 1 ON a.EQ.1]a[*1][*SKIP 1 ON a.NE.1]b[*1][*BLOCK 1 ON a.LT.2]c[*1]", "bc"},
          {"[*SKIP 1 ON a.LE.1]a[*1][*SKIP 1 ON a.GT.1]b[*1][*SKIP 1 ON -1.GE.a]c[*1]", "bc"},
          {"[*SKIP 1 STRING 'éa'.EQ.'ÉA']a[*1][*SKIP 1 STRING 'B'.LT.'a']b[*1]", "b"},
          {"[*SKIP 1 NULL t]a[*1][*SKIP 1 NULL a]b[*1]", "b"},
          {"[*SKIP 1][*DO i=1:2][*DBLOOP r=f;t][*DBEND r][*END i][*SET a=2][*1][a]", "1"},
          {"[*DO i=1:5][*SKIP 9 ON i.EQ.2]x[*END i][*9][i]", "x2"},
          {"a[*SKIP 1][*HOLD][*1]\nb", "ab"},
      });
}

// *POP brings a back to 1, but c, which had no number at the push, keeps its 7. With a list, just
// the listed names return: a stays 5 while b goes back to 2. Pushing i also frees it for an inner
// loop over the same name.
TEST(PushAndPop, RestoreNumbers) {
  Job job;
  ExpectExpansions(job, "[*SET a=1,b=2,t='x']",
                   {
                       {"[*PUSH][*SET a=5,t=6,c=7][*POP][a,t,c]", "17"},
                       {"[*PUSH b,new][*SET a=5,b=6,new=7][*POP][a,b,new]", "527"},
                       {"[*DO i=1:2][*PUSH i,a][*DO i=8:9][i][*END i][*POP][i][*END i]", "891892"},
                       {"[*DATA d=p][*PUSH][*DATA d=q,r,s][*POP][d.#][d.1]", "1p"},
                   });
}

// Parameters stand for the caller's own indexes and data sets: a=a+10 turns x from 1 into 11. In
// the recursive case the levels share x, which grows to 2, 3 and 4 before the skip stops the
// calls; the three dots are printed on the way out.
TEST(Subroutines, BindTheCallersIndexes) {
  Job job;
  ExpectExpansions(
      job, "[*SET x=1,y=2][*DATA d=p,q]",
      {
          {"[*SBDEF s=a,b][*SET a=a+10][b.2][*SBEND s][*SBCALL s=x,d][x]", "q11"},
          {"[*SBDEF s]body[* sb end S]a [*SBCALL s] b[*SBCALL s]\nc[*SBCALL s]",
           "a body bbody|cbody"},
          {"[*SBDEF s=a]\nline [a]\n[*SBEND s]\n[*SBCALL s=x]\n[*SBCALL s=y,]\n", "line 1|line 2"},
          {"[*SBDEF s=n][+n][*SKIP 1 ON n.EQ.4][*SBCALL s=n][*1].[*SBEND s][*SBCALL s=x]",
           "234..."},
          {"[*SBDEF s]1[*SBEND s][*SBDEF s=a][a][*SBEND s][*SBCALL s=y]", "2"},
      });
}

// The text that holds a definition may be gone before the definition is used. Here c is
// overwritten after its command has defined d, and d and s come from an item of m whose text has
// already been read to its end; both must still work.
TEST(SubstitutedText, OutlivesWhatIsDefinedInIt) {
  Job job;
  ExpectExpansions(
      job, "",
      {
          {"[*SET c='*DATA d=one,two'][[@c]][*SET c='gone'][d.2,d.1]", "twoone"},
          {"[*DATA m(M=P)=[*DATA d=one,two][*SBDEF s]in s[*SBEND s]][m.1][d.2] [*SBCALL s]",
           "two in s"},
          {"[*DATA m(M=P)=[*DO i=1:3][i] [*END i]end][m.1]", "1 2 3 end"},
          {"[*SBDEF s]a b[*SBEND s][*DATA m(M=P)=[*SBCALL s] c d][m.1]", "a b c d"},
      });
}

TEST(ControlFlow, FaultsAreReported) {
  Job job;
  job.Write("open.stp", "[*SBDEF s]");
  // A case gives the script, the error number and, where useful, words the message must contain. A
  // label inside a loop that began within the skip does not end it, hence 309. Unlike a loop, a
  // subroutine may not begin in one file and end in another, hence 320. Endless recursion is
  // stopped by the limit on insertion levels.
  ExpectFaults(job, "",
               {
                   {"[*DO i=1:0]", 306, "*DO"},
                   {"[*DO i=1:2:0]", 306, "*DO"},
                   {"[*END i]", 306, "*END"},
                   {"[*DO i=1:2][*END j]", 306, "*END"},
                   {"[*DO i=1:2]", 306},
                   {"[*SLE]", 306, "*SLE"},
                   {"[*SKIP 1][*END i][*1]", 306, "*END in skip"},
                   {"[*SKIP 1][*DBLOOP r=f;t][*DBEND q]", 306, "*DBEND in skip"},
                   {"[*DO i=1:2][*SET i=5]", 302},
                   {"[*DO i=1:1][*END i][i+1]", 303},
                   {"[*DO i=1:2][*PUSH i][*LAST i]", 319},
                   {"[*DO i=1:2][*PUSH][*END i]", 307},
                   {"[*PUSH]", 307},
                   {"[*POP]", 307, "*POP"},
                   {"[*SKIP x]", 308},
                   {"[*SKIP 1]\n", 309},
                   {"[*SKIP 1][*DO i=1:2][*1][*END i]", 309},
                   {"[*SKIP 1 ON 1.XX.1]", 304, "."},
                   {Numbered("[*DO i?=1:1]", 21), 121, "ZQPPMAXLOOPLEVEL"},
                   {"[*FOR i=1" + Repeat(":1", 5000) + "]", 121, "ZQPPMAXFORLIST"},
                   {Repeat("[*PUSH]", 21), 121, "ZQPPMAXSTACKLEVEL"},
                   {"[*SBCALL s]", 303, "The subroutine name"},
                   {"[*SBEND s]", 303, "*SBEND"},
                   {"[*SBDEF s=a][*SBEND s][*SBCALL s]", 321, "parameters in call"},
                   {"[*SBDEF s=a][*SBEND s][*SBDEF t=a]", 302},
                   {"[*SBDEF s=a][*SBEND s][a]", 302},
                   {"[*SBDEF s][*SBEND t]", 320},
                   {"[*IN open][*SBEND s]", 320},
                   {"[*SBDEF s=" + Numbered("p?,", 101) + "]", 322},
                   {"[*SBDEF s][*SBCALL s][*SBEND s][*SBCALL s]", 121, "ZQPPMAXINSLEVEL"},
               });
}

}  // namespace
}  // namespace zq::test
