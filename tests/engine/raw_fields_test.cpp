/*
 * Checks how values pass between columns and variables, by running short DATA stages over one or
 * two lines of input. Each test writes its input, has job.Listed run the statements and compares
 * the listed row with literal text. The log and the status are read afterwards, so they belong to
 * the last run.
 */
#include <string>

#include "engine/data_job.h"

namespace zq {
namespace {

using testing::AllOf;
using testing::HasSubstr;

TEST(RawFields, OptionsSayWhatANumberMayLookLike) {
  const struct {
    std::string format, expected;
  } cases[] = {
      {"ABF", "12.0, , ,-3.0,0.0, \n"},
      {"ATF/ADF", "12.0,12.0,1.5,-3.0,0.0, \n"},
      {"NABF/NANF/IFBU/IFF9", "9.0,9.0,9.0,9.0, ,9.0\n"},
  };
  test::DataJob job;
  // In fours the line reads "  12", "12  ", " 1.5", "-003", four blanks and " inf". ABF therefore
  // leaves $B and $C undefined, where ATF/ADF gives 12.0 and 1.5.
  job.Write("a.asc", "  1212   1.5-003     inf\n");
  for (const auto& [format, expected] : cases) {
    SCOPED_TRACE(format);
    EXPECT_EQ(job.Listed("C='a.asc',", "FORMAT=" + format +
                                           ",\nD W$A=$1-4,\nD W$B=$5-8,\nD W$C=$9-12,\n"
                                           "D W$D=$13-16,\nD W$E=$17-20,\nD W$F=$21-24,\n"
                                           "LIST CSV $A.$B.$C.$D.$E.$F,"),
              expected);
  }
}

TEST(RawFields, NumbersAndCodesAreWrittenIntoColumns) {
  test::DataJob job;
  // $1-2*4 takes "12", " 7", "12" and "  ", which sets codes 7 and 12 once each.
  job.Write("a.asc", "12 712  0101\n");
  EXPECT_EQ(job.Listed("C='a.asc',",
                       "D M$LISTED=$1-2*4/1-12,\nD M$FLAGS=$9-12,\nD $21-22*3=$LISTED,\n"
                       "FORMAT=OFD2/OFO'#',\nD $31-38=12.345,\nD $41-45=-0.05,\nD $51-54=123,\n"
                       "D $61-62*1=$FLAGS,\nD $2-5=$1-4,\n"
                       "LIST CSV $LISTED.$FLAGS.$21-26.$31-38.$41-45.$51-54.$61-62.$1-5,"),
            "7;12,2;4,0712  ,00012.35,-0.05,####,02,112 7\n");
  EXPECT_THAT(job.log(), AllOf(HasSubstr("Value 123.0 too big for $51-54"),
                               HasSubstr("No room left for value 4 in $63-64*1")));
  // The number that became #### and the code without room count one each.
  EXPECT_EQ(job.status().executeDataErrors, 2);
}

TEST(RawFields, PunchesAreReadChangedAndExpanded) {
  test::DataJob job;
  // Codes follow the order of the range: in 9-5 punch 9 is code 1 and punch 5 is code 5.
  job.Write("a.cbc", "/&159/3\n");
  EXPECT_EQ(job.Listed("C='a.cbc',",
                       "D M$UP=$1/1-5,\nD M$DOWN=$1/9-5,\nD $11-13=EXP($1),\nMAKE $2/7.N3,\n"
                       "LIST CSV $UP.$DOWN.$1.$11-13.$2,"),
            "1;5,1;5,&159,&15,7\n");
  EXPECT_THAT(job.log(), HasSubstr("Too many values in expand"));
}

TEST(RawFields, AColumnIsStoredAsABinaryNumber) {
  test::DataJob job;
  // Row 9 counts 1 and row & 2048, giving 2049. Adding 384 = 256 + 128 sets rows 1 and 2 as well.
  job.Write("a.cbc", "/&9/55\n");
  EXPECT_EQ(job.Listed("C='a.cbc',",
                       "D I$N=$1BIN,\nD I$M=$N+384,\nD $2BIN=$M/1-4095,\nD $3BIN=$1BIN,\n"
                       "LIST CSV $N.$2.$3,"),
            "2049,&129,&9\n");
}

TEST(RawFields, LinesOfTwoInputsAreUnloadedToTheirCards) {
  test::DataJob job;
  job.Write("a.cbc", "/79/\n");
  job.Write("b.cbc", "42\n");
  // Read as a binary number, the rows 7 and 9 are 101.
  EXPECT_EQ(job.Listed("C='a.cbc',\nC(B)='b.cbc',",
                       "CARD NUMBERS /1/,/2/,\nREAD,\nUNLOADTO 1,\nREAD (B),\nUNLOADTO 2,\n"
                       "D I$N=$101BIN,\nLIST CSV $N.$201-202,"),
            "5,42\n");
}

}  // namespace
}  // namespace zq
