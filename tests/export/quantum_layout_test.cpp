/*
 * Checks the exports that describe the data for other programs: a Quantum run file with an axis
 * for each coded variable, and a ZORVA layout with a question for each titled one. The tests load
 * a survey, export it and compare the text of the description, whose column numbers have to agree
 * with the fixed data file.
 */
#include "export/export_job.h"

namespace zq::test {
namespace {

using testing::HasSubstr;

TEST(QuantumExport, EveryCodedVariableHasAnAxis) {
  ExportJob job;
  job.Load();
  ASSERT_EQ(job.Export("QUANTUM"), 0) << job.log();
  // The columns are those of the fixed layout: sex in 2, drinks in 3 to 5, rating in 6, weight in
  // 35 to 41, hence reclen=41. The text variable in 7 to 18 is not declared.
  EXPECT_EQ(job.Text("job Quantum.run"), R"(C ZORVA export

struct;read=0;reclen=41
data c 2000s

int IOBS 1
int visits 1
int big 1
real weight 1
ED
IOBS=c(1)
visits=c(19,22)
big=c(23,34)
weight=cx(35,41)
END

*include acard.run
;wm=1
WM1 axdum; PRE=cx(35,41);factor;1
TAB sex axdum
TAB drinks axdum
TAB rating axdum

L axdum
N01
L sex
TTCSex
TTCof "the" {one}
*include base.run
N01Men;C=c2'1'
N01Women;C=c2'2'

L drinks
TTCDrinks
*include base.run
N23Hot;UNL1
N01Tea;C=c3'1';FAC=2.000000
N01Café;C=c4'1';nz
N23Cold;UNL1
N01Juice & "ice";C=c5'1'
*include mean.run

L rating
TTCRating
*include base.run
N01Good;C=c6'1';FAC=5.000000
N01So/so;C=c6'2'
N01Poor;C=c6'3';FAC=-1.500000
*include mean.run

)");
  EXPECT_EQ(job.Read("base.run"), "N10Base\r\n");
  EXPECT_TRUE(job.Exists("mean.run") && job.Exists("acard.run"));
}

TEST(QuantumExport, WideAndSpreadFieldsAreComparedAsNumbers) {
  const std::string longText(150, 'x');
  ExportJob job;
  job.Load(
      "DS $s = $*/1-10,\nDM $m = $*/1-10,\nV $m = 'Two*lines;" + longText + ";c;d;e;f;g;h;i;j',\n",
      "id,s,m\n1,3,1;10\n");
  // Ten codes need two columns, so s is in 2 and 3. The one respondent has two codes in m, giving
  // fields at 4 and 6, and a code may be in either. The long label pushes its condition onto a
  // continuation line.
  ASSERT_EQ(job.Dialog({kQuantum, kSpread, kOk, "q"}), 0) << job.log();
  EXPECT_THAT(job.Text("q.run"), HasSubstr("L s\nTTC\n*include base.run\nN01;C=c(2,3).eq.1\n"));
  EXPECT_THAT(job.Text("q.run"), HasSubstr("N03Two\nN01lines;C=c(4,5).eq.1.or.c(6,7).eq.1\nN01" +
                                           longText + "\n+C=c(4,5).eq.2.or.c(6,7).eq.2\n"));
}

TEST(LayoutExport, DescribesTheTitledVariablesAndAsksAboutTheOthers) {
  ExportJob job;
  job.Load();
  // Three variables have no title. "Yes" for name goes on to visits, and "No" there ends the
  // questions, so big is not asked about.
  job.Answer({"Yes", "No"});
  ASSERT_EQ(job.Export("ZORVA"), 0) << job.log();
  EXPECT_THAT(job.shown(), testing::AllOf(HasSubstr("M00753:\nname"), HasSubstr("M00753:\nvisits"),
                                          testing::Not(HasSubstr("M00753:\nbig"))));
  EXPECT_THAT(job.Text("job ZORVA.kvd"), testing::StartsWith("C Q [job] R&D <survey>\nC V "));
  EXPECT_THAT(job.Text("job ZORVA.kvd"), testing::EndsWith(R"(
C O 1234567890
C D job ZORVA.asc
C U DL    AQ E S F
C L 41
C N (UNI)
C P S
C S 1L1
Q B
Q [sex] Sex*of "the" {one}
T S
L 2L1
R Men
R Women
Q E
Q B
Q [drinks] Drinks
T M
L 3L0
R Hot\Tea
O L 1
O R
O V 2.000000
R Café
O L 1
O E
O Z
R Cold\Juice & "ice"
Q E
Q B
Q [rating] Rating
T S
L 6L1
R Good
O V 5.000000
R So;so
R Poor
O V -1.500000
Q E
Q B
Q [weight] Weight
T W
L 35L7
Q E
Z
)"));
}

}  // namespace
}  // namespace zq::test
