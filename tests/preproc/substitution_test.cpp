/*
 * Checks the values put in place of bracketed expressions, the names allowed, the integer
 * arithmetic and the faults raised. The table helpers run each entry afresh behind the same
 * prelude, so an index changed in one entry does not affect the next. Some limits are tested from
 * both sides, just within them in a passing test and just beyond them in the fault table.
 */
#include "preproc/expansion.h"

namespace zq::test {
namespace {

TEST(Substitution, GivesNumbersLettersAndTexts) {
  Job job;
  // Each leading zero adds one to the least width: [00i] gives 007, while [0123] asks for two
  // digits and gives 123. After z, letters go on with aa for 27. [+i] stores the sum as well as
  // giving it. With @ the text of n comes out unchanged, though arithmetic takes it as 12. The
  // year divided by 2000 is 1 through 3999.
  ExpectExpansions(job, "[*SET i=7,j=i+1,t='Grüße, Ann',n=' 012.00 ',e='']",
                   {
                       {"[i,j] [I,] []x[ ]", "78 7 x"},
                       {"[05] [00i] [0123] [000000001]", "05 007 123 000000001"},
                       {"[~1] [~26] [~27] [&28] [~702] [~703] [&i+1]", "a z aa AB zz aaa H"},
                       {"[+i] [+i] [i]", "8 9 9"},
                       {"[t]/[@&t]/[@~t]/[e][@e]", "Grüße, Ann/GRÜßE, ANN/grüße, ann/"},
                       {"[n+1]<[@n]>", "13< 012.00 >"},
                       {"[*SET x[i]=5,k=x7*2][k]", "10"},
                       {"[* s e t a b = 1 2 ][AB]", "12"},
                       {"[*SET c='*SET y=3'][[@c]][y]", "3"},
                       {"[*SET q='<[t]> it`'s']<[q]>", "<<Grüße, Ann> it`'s>"},
                       {"[*SET f=%STARTSETUPFILE,y=%startyear,y=y/2000][f] [y]", "job.stp 1"},
                   });
}

TEST(Substitution, NamesHoldLettersBeyondAscii) {
  Job job;
  // Fifty é fill 100 bytes, the longest name allowed.
  ExpectExpansions(
      job, "[*SET café=1,Ωmega2=3," + Repeat("é", 50) + "=5]",
      {
          {"[café] [CAFÉ+ωMEGA2] [" + Repeat("É", 50) + "]", "1 4 5"},
          {"[*DO née=1:2][née][*END née] [*DATA Größe=s,m][GRÖßE.#][größe.2]", "12 2m"},
      });
  // Under ASCII the script is in Windows-1252, where é is one byte.
  ASSERT_EQ(job.Run("START CONTROL,\nASCII,\nFINISH CONTROL,\n[*SET caf\xE9=1][CAF\xC9]", "PPONLY"),
            0)
      << job.log();
  EXPECT_THAT(job.Text("job Output.txt"), testing::EndsWith("FINISH CONTROL,\n1\n"));
}

// Final sigma, micro and long s have the same capital as another lower-case letter.
TEST(Substitution, NamesMeetInWhicheverCaseTheyAreWritten) {
  Job job;
  ExpectExpansions(job, "[*SET χρόνος=5,µg=2,ſt=3,STRAẞE=4]",
                   {{"[ΧΡΌΝΟΣ] [χρόνοσ] [μG] [ST] [straße]", "5 5 2 3 4"}});
}

TEST(Substitution, OnlyWholeIntegersBecomeNumbers) {
  Job job;
  // NULL holds for an item that is not a number, so only the places of numbers are printed. -3.0
  // passes as whole; 1000000010 is just too large.
  EXPECT_EQ(Expand(job,
                   "[*DATA d=+12,-3.0,1000000009,1000000010,12a,1 2,1.5,--1,]"
                   "[*DO i=1:[d.#]][*SET v=d.i][*SKIP 1 NULL v][i][*1][*END i]"),
            "123");
}

TEST(Arithmetic, WorksFromLeftToRightInThirtyTwoBits) {
  Job job;
  // No operator binds tighter than another, so 2+3*4 is 5*4. Results wrap at 32 bits, which turns
  // 4294967296 into 0, and division rounds toward zero. 0/0 gives 0, although 5/0 is a fault.
  const Expansion cases[] = {
      {"2+3*4", "20"},
      {"8-2-1", "5"},
      {"2*(3+4)", "14"},
      {"2-(3-1)", "0"},
      {"-(2+3)", "-5"},
      {"2*-3", "-6"},
      {"-7/2", "-3"},
      {"0/0", "0"},
      {"[x]*2", "10"},
      {"2147483647+1", "-2147483648"},
      {"-2147483648/-1", "-2147483648"},
      {"4294967296", "0"},
      {Repeat("-", 5000) + "5", "5"},
      {Repeat("(", 10) + "x" + Repeat(")", 10), "5"},
  };
  std::string script = "[*SET x=5]", expected;
  for (const auto& [expression, value] : cases) {
    // The @ is needed because a plain [-1] is a fault; the semicolon keeps neighbouring results
    // apart.
    script += "[*SET v=" + expression + "][@v];";
    expected += value + ';';
  }
  EXPECT_EQ(Expand(job, script), expected);
}

TEST(Substitution, FaultsAreReported) {
  Job job;
  // [0000000001] asks for ten digits, one more than the widest number that passes above. The name
  // of 51 é has 102 bytes, so it fails like the one of 101 n.
  ExpectFaults(job, "[*SET i=4,t='abc'][*DATA d=a]",
               {
                   {"[nobody]", 301, "nobody"},
                   {"[*SET d=1]", 302, "d"},
                   {"[t+1]", 303, "In arithmetic"},
                   {"[+t]", 303, "In add 1"},
                   {"[@new]", 303, "new"},
                   {"[0]", 304, "]"},
                   {"a]", 304, "]"},
                   {"[*SEX a=1]", 304, "X"},
                   {"[*SET a=€]", 304, "€"},
                   {"[-1]", 310},
                   {"[~0]", 310},
                   {"[0000000001]", 310},
                   {"[5/0]", 310},
                   {"[+i,i]", 311},
                   {"[*SET a=1", 311},
                   {"[(1+2]", 313},
                   {"[*SET a='b]", 315},
                   {"[*SET 2x=1]", 316, "2"},
                   {"[*SET " + Repeat("n", 101) + "=1]", 317},
                   {"[*SET " + Repeat("é", 51) + "=1]", 317},
                   {"[*SET né€=1]", 304, "€"},
                   {"[*SET a=%NOW]", 327},
                   {"[*SET a=%ITEMS($q)]", 328},
                   {"[*SET a='" + Repeat("x", 3001) + "']", 121, "nLenText"},
                   {"[" + Repeat("(", 11) + "1", 121, "ZQPPMAXPARENLEVEL"},
                   {Repeat("[", 100000), 121, "ZQPPMAXNESTLEVEL"},
                   {"[*DO k=1:9998][*SET v[k]=1][*END k]", 121, "ZQPPMAXINDEXES"},
               });
}

// The letter that makes a name too long is shown whole among the last characters read.
TEST(Substitution, AFaultShowsTheLastLetterReadWhole) {
  Job job;
  // The 33 three-byte characters make 99 bytes, so the limit of 100 falls in the middle of é.
  EXPECT_EQ(Preprocess(job, "[*SET " + Repeat("中", 33) + "é=1]"), -1);
  EXPECT_THAT(job.log(), testing::HasSubstr("中中é}"));
}

}  // namespace
}  // namespace zq::test
