// What the statements of a DATA stage work out, seen through LIST CSV.
#include <sstream>

#include "engine/data_job.h"

namespace zq::test {
namespace {

using testing::HasSubstr;

struct Case {
  std::string source;
  std::string expected;  // An undefined value, and one without codes, is listed as a blank.
};

// Runs all the cases over one record, each as `before + source + after`. A '#' stands for the
// number of the case, and each case must list one line.
void ExpectListed(std::string_view setup, const std::string& before, const std::string& after,
                  const std::vector<Case>& cases, int dataErrors = 0) {
  std::string statements(setup);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (const char c : "\n" + before + cases[i].source + after) {
      statements += c == '#' ? std::to_string(i) : std::string(1, c);
    }
  }
  DataJob job;
  job.Write("job.asc", "3 10110 Hello\n");
  std::istringstream lines(job.Listed("C='job.asc',", statements));
  ASSERT_EQ(job.status().compileErrors, 0) << job.Text("job Listing.txt");
  for (const auto& [source, expected] : cases) {
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, expected) << source;
  }
  EXPECT_EQ(job.status().executeDataErrors, dataErrors) << job.log();
}

// Code 3 of five, and codes 1, 3 and 4 of five.
constexpr std::string_view kVariables =
    "D S$S=$1/1-5, D M$M=$3-7, D I$I=7, D W$W=2.5, D W$U=U, D C$C=$9-13,\n";

TEST(Statements, ArithmeticRunsFromLeftToRight) {
  ExpectListed(kVariables, "D W$R#=", ", LIST CSV $R#,",
               {{"1+2*3", "9.0"},
                {"1+(2*3)", "7.0"},
                {"-3+4", "1.0"},
                {"2*-($I-$W)", "-9.0"},
                {"1+$U", " "},
                {"0/0", "0.0"},
                {"7/0", " "},
                {"%SQRT(-4)", " "},
                {"1+%SQRT($I+9)*2", "10.0"},
                {"%ROUND(-2.5)+%TRUN(1.9)+%FRP(-1.25)", "-2.25"},
                {"%LOG10(%EXP10(3))", "3.0"},
                {"10*%MAX($U,2,$W,1)", "25.0"},
                {"%MIN($I,$U,$W)", "2.5"},
                {"%ROUND(%RAND(32767))", "41.0"},
                {"%JUL(19000229)", "60.0"},
                {"%JUL(20240229)", "45351.0"},
                {"%JUL(20230229)", "-2147483648.0"},
                {"%CAL(73050)", "20991231.0"},
                {"%CAL(367)", "19010101.0"},
                {"%SIGE(100,50,100,70)", "99.0"},
                {"%SIGE(100,50,100,60)", "84.0"},
                {"%SIGD(100,10,200,100)", "99.9"},
                {"%SIGE(100,50,100,50)", "0.0"},
                {"%SIGI(95,100,50)", "0.098"},
                {"%SIGI(60,100,50)", "1.0"},
                {"$S(10,20,30,40,50)", "30.0"},
                {"$M(U,2,7.5,4,5)", "7.5"},
                {"CT($M)", "3.0"},
                {"%CLEN('abc  ')", "3.0"},
                {"%INDEX($C,'lo')", "4.0"},
                {"%INDEX($C,'lox')", " "}},
               1);
  ExpectListed(
      "F=UZA, D W$U=U,", "D W$R#=", ", LIST CSV $R#,",
      {{"1+$U", "1.0"}, {"$U-1", "-1.0"}, {"$U*5", "0.0"}, {"7/0", "0.0"}, {"-$U", "0.0"}});
}

TEST(Statements, IntegersAreRoundedAndChecked) {
  ExpectListed("", "D ", ", LIST CSV $R#,",
               {{"I$R#=2.5", "3"},
                {"I$R#=-2.5", "-3"},
                {"I$R#=0.49999999999999994", "0"},
                {"I$R#=U", " "},
                {"I$R#=1500000000", " "},
                {"J$R#=1500000000*1000", "1500000000000"},
                {"J$R#=%EXP(1000)", " "}},
               2);
  // 2^63 and its neighbours as reals.
  ExpectListed("", "D ", ", LIST CSV $R#,",
               {{"J$R#=4294967296*2147483648", " "},
                {"J$R#=4294967296*2147483648-1024", "9223372036854774784"},
                {"J$R#=-4294967296*2147483648+1024", "-9223372036854774784"},
                {"J$R#=-4294967296*2147483648", " "}},
               2);
}

TEST(Statements, ConditionsRunFromLeftToRight) {
  ExpectListed(std::string(kVariables) + "D I$THREE=3, D M$SAME=$M, ARRAYTEMP I$A(3), D $A(3)=5,",
               "D I$R#=0, IF ", ", D $R#=1, LIST CSV $R#,",
               {{"$S/3+$S/1.$S/2", "0"}, {"$S/3+($S/1.$S/2)", "1"}, {"N$S/3+$M/1", "1"},
                {"N($S/3.$M/1)", "0"},   {"$M/1*$M/3", "0"},        {"$M/2=$M/5", "1"},
                {"$S/2..4", "1"},        {"$S/4..5", "0"},          {"$M/4..5", "1"},
                {"$M/M", "1"},           {"$M/$THREE", "1"},        {"$M/$I", "0"},
                {"$M.EQ.$SAME", "1"},    {"$I.GT.$S", "1"},         {"$I.LE.6", "0"},
                {"$W.LT.$I", "1"},       {"$W/2..3", "1"},          {"$U/U", "1"},
                {"$3-7/10110", "1"},     {"$3-4.EQ.$6-7", "1"},     {"$C.EQ.'HELLO'", "0"},
                {"$C.GT.'Hallo'", "1"},  {"$C.LT.'Hallo'", "0"},    {"$S/3.$A(1+2)/5", "1"}},
               1);
  ExpectListed("F=ICC, D C$C=$9-13,", "D I$R#=0, IF ", ", D $R#=1, LIST CSV $R#,",
               {{"$C.EQ.'HELLO'", "1"}, {"$C.LT.'IELLO'", "1"}, {"$C.GT.'aELLO'", "1"}});
}

TEST(Statements, DefinitionsBuildListsOfCodes) {
  ExpectListed(std::string(kVariables) + "D M$N=F,F,T,F,T, D S$T=F,T,", "D ", ", LIST CSV $R#,",
               {{"S$R#=$1/1,2,3,3", "3"},       {"S$R#=$1/7-9,$I/5-8,$1/3", "6"},
                {"S$R#=$1/5-2", "3"},           {"S$R#=$1/4-9", " "},
                {"S$R#=$1/1,2,E", "3"},         {"S$R#=$1/3,3,E", "3"},
                {"S$R#=$T.BY.$S", "8"},         {"M$R#=$1/3,2,$I/6-7,$S,$3-5", "1;4;7;10;12"},
                {"M$R#=$1/1,R", "2"},           {"M$R#=$M/2-4,GP1,$$/1", "2;3;4"},
                {"M$R#=$M.AND.$N", "3"},        {"M$R#=$M.OR.$N", "1;3;4;5"},
                {"M$R#=$M.EOR.$N", "1;4;5"},    {"M$R#=.NOT.$M", "2;5"},
                {"M$R#=$T.BY.$N", "8;10"},      {"M$R#=%WMAX(3,7,U,7)", "2;4"},
                {"M$R#=%WMIN(U,7,3)", "3"},     {"M$R#=$M, ORD $R#=$N", "1;3;4;5"},
                {"M$R#=$M, D $R#=$1/1-5", "3"}, {"M$R#=$M, MAKE $R#/2.N3.($I-2)", "1;2;4;5"},
                {"S$R#=$S, MAKE $R#/N2", "3"},  {"S$R#=$S, MAKE $R#/N3", " "},
                {"M$R#=$M, ZERO $R#", " "}});
}

TEST(Statements, TextsAreCutJoinedAndPatched) {
  ExpectListed(std::string(kVariables) + "D I$TWO=2, D J$FAR=5000000000,",
               "D C$R#(9), D $R#=", ", LIST CSV $R#,",
               {{"$C(2:4)//'-'//$1", "\"ell-3\""},
                {"$C//$C", "\"HelloHell\""},
                {"$C($TWO:$FAR)", "\"ello\""},
                {"'<'//$C($I:$TWO)//'>'", "\"<>\""},
                {"%STR($I)", "\"7\""},
                {"'ABCDE', D $R#(2:3)='XY'", "\"AXY\""},
                {"'ABC', D $R#(7:8)='XYZ'", "\"ABC   XY\""},
                {"'h\u00e9\u20ac'", "\"h\u00e9\u20ac\""},
                {"'ab', D $9-13=$R#(1:3), D $R#=$9-13//'.'", "\"ab   .\""}});
}

TEST(Statements, ArrayTemporariesHoldEveryType) {
  ExpectListed(std::string(kVariables) +
                   "ARRAYTEMP W$AW(3,4), ARRAYTEMP J$AJ(2), ARRAYTEMP S$AS(2)(300),\n"
                   "ARRAYTEMP S$AB(2)(5), ARRAYTEMP M$AM(2)(5), ARRAYTEMP M$AL(2)(300),",
               "", ", LIST CSV $R#,",
               {{"D $AW(2,3)=1.5, D $AW(3,2)=4, D W$R#=10+$AW(1+1,$S)+$AW(3,2)", "15.5"},
                {"D $AJ(2)=5000000000, D J$R#=$AJ(2)+$AJ(1)", "5000000000"},
                {"D $AS(1)=F*299,T, D $AB(2)=$S, D I$R#=$AS(1)+$AB(2)", "303"},
                {"D $AM(1)=$S, D M$R#=$AM(1)/1-5", "3"},
                {"D $AM(2)=$M, D M$R#=$AM(2)/2-5", "2;3"},
                {"D $AL(2)=T,F*298,T, D M$R#=$AL(2)/1,$AL(2)/2..299,$AL(2)/300", "1;3"},
                {"D $AJ(3)=8, D J$R#=$AJ(1)", "8"},
                {"ZERO $AW, D W$R#=$AW(2,3)", "0.0"}},
               1);
}

TEST(Statements, EachRecordStartsAfreshExceptForWhatIsPreserved) {
  const std::string statements =
      "D I$XSUM, D I$N, D $XSUM=$XSUM+$1, IF $1/2, D $N=5, D W$Z=1/(2-$1),\n"
      "LIST CSV $XSUM.$N.$XCNTSD.$XERRDZ,";
  DataJob job;
  job.Write("job.asc", "1\n2\n3\n");
  EXPECT_EQ(job.Listed("C='job.asc',", statements), "1,0,1,0\n2,5,2,1\n3,0,3,1\n");
  EXPECT_EQ(job.Listed("C='job.asc',", "PRESERVE TEMPORARY," + statements),
            "1,0,1,0\n3,5,2,1\n6,0,3,1\n");
  EXPECT_EQ(job.Listed("C='job.asc', UNDEFINED, MAXREC=2,", statements), " , ,1,0\n ,5,2,1\n");
  EXPECT_THAT(job.log(), HasSubstr("halted by MAXREC"));
}

TEST(Statements, JumpsAndTheirMisuse) {
  DataJob job;
  job.Write("job.asc", "1\n2\n3\n4\n");
  EXPECT_EQ(
      job.Listed("C='job.asc',",
                 "D S$S=$1/1-2, D I$R=0, GOOUTTO $S(TEN,BOTH), LIST CSV $R, IF $1/3, STOP,\n"
                 "GOTO FINISH, @BOTH, D $R=1, GOOUTTO @LAST, @TEN, D $R=$R+10, @LAST, GOBACK,"),
      "10\n11\n0\n");
  EXPECT_THAT(job.log(), HasSubstr("halted by STOP"));

  EXPECT_EQ(job.RunData("C='job.asc',", "D I$R=0, @AGAIN, GOOUTTO @AGAIN,"), -1);
  EXPECT_THAT(job.log(), HasSubstr("Illegal GO OUT"));
  EXPECT_EQ(job.RunData("C='job.asc',", "D I$R=0, GOBACK,"), -1);
  EXPECT_THAT(job.log(), HasSubstr("Illegal GO BACK"));
}

}  // namespace
}  // namespace zq::test
