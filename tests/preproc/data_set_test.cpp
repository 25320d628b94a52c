/*
 * Checks how data sets are filled from inline lists, CSV files and answers typed by a user, and
 * how run control parameters set indexes. Scripts are expanded in a job folder that also holds the
 * CSV files, the queued answers and the log. Data sets are made visible by a small script
 * subroutine put in front of the cases.
 */
#include "preproc/expansion.h"

namespace zq::test {
namespace {

using testing::HasSubstr;

// Prints the items of a data set in angle brackets, so that empty items and outer blanks can be
// seen. The parameter s stands for the caller's set; kShowD calls it for d.
const std::string kShow = "[*SBDEF show=s][*DO k=1:[s.#]]<[s.k]>[*END k][*SBEND show]";
const std::string kShowD = "[*SBCALL show=d]";

TEST(DataSets, TakeInlineItems) {
  Job job;
  // Blanks before an item go and those after it stay; a comma inside brackets or after a backquote
  // does not separate, and one at the end adds an empty item. B=2 starts replacing at item 2, and
  // T=+ makes "y,z" a single item. An M=P item is expanded at use, so it follows i from 5 to 6.
  // With i at 5, i.2 reads item 2 of set 5.
  ExpectExpansions(job, kShow + "[*SET i=5]",
                   {
                       {"[*DATA d=a, b c ,[x,y],`,,]" + kShowD, "<a><b c ><[x,y]><`,><>"},
                       {"x[*DATA d=a,\r\n  b\r\nc\r\n]" + kShowD, "x<a><b c>"},
                       {"[*DSEP=;][*DATA e(/)=p/q][*DATA d=a,b;c]" + kShowD + "[e.#]", "<a,b><c>2"},
                       {"[*DATA d(L=3,SX)=x][*DATA d(B=2,T=+)=y,z]" + kShowD, "<x><y,z><>"},
                       {"[*DATA d=a,b][*DATA d=c]" + kShowD, "<c>"},
                       {"[*DATA d(M=P)=it's [i]][d.1] [*SET i=6][0d.1]", "it's 5 it's 6"},
                       {"[*DATA 5=a,b][5.1][i.2][i.#][*SET t=2+3.1][t]", "ab2a"},
                   });
}

TEST(DataSets, TakeItemsFromCsvFiles) {
  Job job;
  // Eight items in all: blank lines add nothing, text after a closing quote is dropped, an
  // unclosed quote ends with its line, and the last comma adds an empty item. Item 7 is [i], read
  // as 5 unless *NOPPINCSV keeps it as written.
  job.Write("list.csv", "\r\na , \"b,c\" x,d\r\n\r\n  e,,\"open\n[i],");
  job.Write("semi colon.txt", "a,b;c\n");
  job.Write("empty.csv", "");
  ExpectExpansions(job, kShow + "[*SET i=5]",
                   {
                       {"[*DATA d CSV='list']" + kShowD, "<a><b,c><d><e><><open><5><>"},
                       {"[*NOPPINCSV][*DATA 1CSV=list][*DATA d(M=P)CSV=LIST][1.7][d.7]", "[i]5"},
                       {"[*DATA d(T=;,L=3)CSV='semi colon.txt']" + kShowD, "<a,b><c><>"},
                       {"[*DATA d=a,b][*DATA d CSV=empty][d.#]", "2"},
                       {"[*DATA d=a,b,c][*DATA d CSV='empty']count=[d.#]", "count=3"},
                       {"[*DATA d(L=2)=a,b][*DATA d(L=2)CSV=empty][d.2]", "b"},
                       {"[*DATA myCSV=list][myCSV.1]", "list"},
                   });
  // An empty file leaves an existing set as it was, but here d does not exist yet, so the same
  // command is an error.
  Expand(job, "[*DATA d CSV=empty]");
  EXPECT_THAT(job.shown(), HasSubstr("Error number 0117:\nThe following file is empty.\n" +
                                     job.Path("empty.csv")));
}

TEST(DataSets, FaultsAreReported) {
  Job job;
  job.Write("bracket.csv", "[1]]x");
  // With d holding three items, B=3 with two values would reach item 4, and L=4 differs from its
  // length; both are refused. The item of e that refers to itself expands until the insertion
  // limit stops it.
  ExpectFaults(job, "[*DATA d=a,b,c]",
               {
                   {"[d.4]", 312},
                   {"[d.0]", 312},
                   {"[d]", 304, "]"},
                   {"[7.1]", 301, "7"},
                   {"[*DATA 012=a]", 316},
                   {"[*DATA d(B=3)=y,z]", 323, "Data set item replacement"},
                   {"[*DATA d(L=4)=y]", 323, "(L=) parameter in data set"},
                   {"[*DATA d(B=0)=y]", 324, "(B=) parameter in data set"},
                   {"[*DATA e(B=2)=y]", 324, "(B=) parameter without (L=) in data set"},
                   {"[*DATA e(M=X)=y]", 203, "(M=) parameter in data set"},
                   {"[*DATA e(L=1999998)=y]", 121, "ZQPPMAXDSITEMS"},
                   {"[*DATA e(M=P)=[e.1]][e.1]", 121, "ZQPPMAXINSLEVEL"},
                   {"[*DATA e CSV=missing]", 123, job.Path("missing.csv")},
                   {"[*DATA e CSV=bracket][e.1]", 304, "]"},
               });
}

TEST(Questions, AreAskedUntilTheAnswerIsSound) {
  Job job;
  // The first four answers are refused for a: empty, two numbers, a double sign and a word.
  // Leading blanks do no harm, so a becomes -42.
  job.Answer({"", "4 2", "--4", "help", "  -42", "2147483648", "", "cancel"});
  EXPECT_EQ(Expand(job, "[*SET c=3,d=4][*ASK a][*ASK b][*ASK c][*ASK d][*ASK e][@a,b,c,d,e]"),
            "-42034");

  // For n, the empty line and 4 are refused, since the list has three items. For d, "1 9" is
  // refused as a whole because of the 9; "3, 1" marks items 1 and 3, and an empty answer marks
  // none.
  job.Answer({"", "4", "2", "1 9", "3, 1", ""});
  EXPECT_EQ(Expand(job, kShow +
                            "[*SET i=7][*DATA 1(M=P)=red,wave [i],blue][*ASK n=1][n]"
                            "[*ASK(M) d=1]" +
                            kShowD + "[*ASK(M) d=d]" + kShowD),
            "2<1><0><1><0><0><0>");
  EXPECT_THAT(job.shown(), HasSubstr("Please choose one item from the list below"));
  EXPECT_THAT(job.shown(), HasSubstr("2  wave 7"));

  ExpectFaults(job, "[*SET i=1]", {{"[*ASK n=i]", 302, "i"}, {"[*ASK(M) n]", 304}});
}

// Blanks that fill the 32 characters leave no number, and a is asked for again; b never gets one.
TEST(Questions, TakeANumberFromTheFirst32Characters) {
  Job job;
  // Thirty blanks and "42" make exactly 32 characters, so the words behind the number are cut off.
  const std::string blanks(35, ' '), cutShort = std::string(30, ' ') + "42 and more";
  job.Answer({blanks + "12", cutShort, blanks + "7"});
  EXPECT_EQ(Expand(job, "[*ASK a][*ASK b][@a,b]"), "42");
}

TEST(Questions, RunControlParametersSetIndexes) {
  Job job;
  job.Answer({"9"});
  // The first of two values for PPWAVE holds, and <> has the value asked for, which takes the 9.
  EXPECT_EQ(Expand(job, "[wave] [week]", "PPWAVE=3 PPWAVE=4 PPWEEK=<>"), "3 9");
  EXPECT_THAT(job.log(), HasSubstr("RCP PP index=value is deprecated"));

  // No answer is left for the question, so the parameter ends in an error in the log.
  Preprocess(job, "", "PPWEEK=<>");
  EXPECT_THAT(job.log(), HasSubstr("F 506"));
}

}  // namespace
}  // namespace zq::test
