/*
 * Conditions are run over four records and their truth is compared record by record, so "0100"
 * means true for the second record only. ExpectTruths turns a condition into statements that set
 * $R to 1 or 0 and hands them to ExpectValues, which runs the cases of a call in one script. The
 * last test only compiles, and checks the messages for faulty conditions.
 */
#include "compiler/evaluation.h"

namespace zq::test {
namespace {

using enum RunMessage;

// Each case is a condition, and a 1 or a 0 for each record.
void ExpectTruths(std::vector<ValueCase> cases, const Survey& survey = {}) {
  for (auto& [condition, truths] : cases) {
    // $R starts at 0 and changes only when the condition holds, so a test on an undefined value
    // shows as 0 or 1 and not as a gap.
    condition = "D I$R=0, IF " + condition + ", D $R=1,";
    // Works from the back so that an insertion does not move the places still to come: "0100"
    // becomes "010|0", "01|0|0" and then "0|1|0|0".
    for (std::size_t at = truths.size() - 1; at > 0; --at) truths.insert(at, "|");
  }
  ExpectValues(cases, survey);
}

// Column 1 holds the punches 1 / V and 1 / X and 2 / none, and column 2 holds 5 / 0 / X / V.
const Survey kPunched{.variables = "", .records = "15\nA0\nK-\n &\n", .parameters = "BINARYDATA"};

TEST(Conditions, TestEachTypeOfSubject) {
  ExpectTruths({
      {"$S/2", "0100"},       {"$S/2..3", "0110"},      {"$S/B", "0001"},
      {"$S/<2", "1001"},      {"$S/>2", "0010"},        {"$M/2", "0110"},
      {"$M/2..3", "1110"},    {"$M/B", "0001"},         {"$M/M", "1010"},
      {"$M/S", "0100"},       {"$M/C2", "1000"},        {"$M/C2..3", "1010"},
      {"$M/C<2", "0101"},     {"$I/12", "1000"},        {"$I/-5..0", "0110"},
      {"$I/1..200", "1000"},  {"$I/0..99999", "1010"},  {"$I/U", "0001"},
      {"$I/>-40000", "1110"}, {"$I/B", "0010"},         {"$W/-1.25", "0100"},
      {"$W/-.5..3", "1010"},  {"$W/U", "0001"},         {"$W/>0", "1000"},
      {"$W/B", "0010"},       {"$C/B", "0010"},         {"$C(3:3)/B", "0011"},
      {"$5-7/-5", "0100"},    {"$5-7/B", "0010"},       {"$5-7/B+12", "1010"},
      {"$8-10/C2", "0001"},   {"$11-12*2/3", "0101"},   {"$11-12*2/1..2", "1001"},
      {"$11-12*2/M", "1001"}, {"$11-12*2/B+1", "1010"}, {"CT($M,$1)/2..3", "1100"},
  });
}

// Neither "+" (or) nor "." (and) binds tighter. In "$S/1+$S/2.$M/2" record 1 passes the "or" but
// then fails on $M/2; with parentheses it passes on $S/1 alone. N covers just the test or the
// parenthesis after it.
TEST(Conditions, JoinFromLeftToRight) {
  ExpectTruths({
      {"$S/1+2", "1100"},
      {"$S/1+$S/2.$M/2", "0100"},
      {"$S/1+($S/2.$M/2)", "1100"},
      {"N$S/1.$M/1", "0010"},
      {"N($S/1.$M/1)", "0111"},
      {"NN$S/1", "1000"},
      {"$M/1.N2", "1000"},
      {"$M/(1.2)+B", "0011"},
      {"$M/1*2", "1100"},
      {"$M/1=2", "0011"},
      {"$S/1+$I.GE.0.$W.NE.3", "0010"},
  });
}

TEST(Conditions, CompareEachPairOfTypes) {
  Survey survey;
  // $P is built to match $M in part: record 1 has codes 1 and 3 in both, record 2 code 2, and
  // record 4 none in either, while record 3 has no code in $P. $N is 2, so $C($N:3) takes "bd"
  // from "abd".
  survey.variables += "D I$N=2, D M$P=$S/1,2,1, D C$D='abd', D $21-32=$I,\n";
  ExpectTruths(
      {
          {"$S.EQ.2", "0100"},
          {"$S.NE.2", "1011"},
          {"$S.GT.2", "0010"},
          {"$S.LT.2", "1001"},
          {"$S.GE.2", "0110"},
          {"$S.LE.2", "1101"},
          {"$I.EQ.U", "0001"},
          {"$I.LT.50000", "1111"},
          {"$W.GE.-1.25", "1110"},
          {"$S.LT.$I", "1000"},
          {"$S.GT.$W", "0111"},
          {"$W.GT.$S", "1000"},
          {"$5-7.GT.$S", "1000"},
          {"$S.LT.$11-12", "0101"},
          {"$W.LT.$1", "0111"},
          {"$21-32.GT.11.5", "1000"},
          {"$21-32.EQ.$I.$S/1", "1000"},
          {"$2.EQ.$3", "0011"},
          {"$2.NE.$4", "0000"},
          {"$11-12.GT.$13-14", "0101"},
          {"$C.EQ.'abc'", "1000"},
          {"$C.GT.'abc'", "0100"},
          {"$C.LE.'abc'", "1011"},
          {"$C.LT.$D", "1011"},
          {"$8-10.EQ.$D", "0100"},
          {"$C($N:3).EQ.'bd'", "0100"},
          {"$C.EQ.'abc'+$C.EQ.'abd'+$C(1:1).EQ.' '", "1110"},
          {"$M.EQ.$P", "1101"},
          {"$M.NE.$P", "0010"},
          {"$M/$N", "0110"},
      },
      survey);
  // Under this parameter a text of two characters may be compared with a field of three; without
  // it the same kind of test is a WrongCharacterCount, as ReportFaults shows.
  ExpectTruths({{"$8-10.EQ.'ab'", "0001"}}, {.parameters = "SHORTCHARTEST"});
}

// In the CT case the mask V12 leaves one, two, one and no punches of column 1. With the single
// punch of column 2 that makes 2, 3, 2 and 1, so only record 2 has 3.
TEST(Conditions, TestPunches) {
  ExpectTruths(
      {
          {"$1/1", "1100"},
          {"$1/VX", "0110"},
          {"$1/V.1", "0100"},
          {"$1/X..1", "1110"},
          {"$1/1.$2/0", "0100"},
          {"$1/B+M", "0111"},
          {"$1/C1", "1000"},
          {"CT($1:V12,$2)/3", "0100"},
          {"$1BIN/256", "1000"},
          {"$1.EQ.'A'", "0100"},
      },
      kPunched);
}

// The order of the stage decides a punch's code. By default V, X and 0 come before 1, so punch 1
// is code 4.
TEST(Conditions, ListPunchesInTheOrderOfTheStage) {
  ExpectValues({{"D M$R=$1,", "4|1;4|2;5|"},
                {"D M$R=$1/1-2,X-V,", "1|1;4|2;3|"},
                {"D $3=$1/1,2,T, D M$R=$3/V-0,", "1;3|1;3|2;3|3"},
                {"D $4=$2, ORD $4=T, M $4/9.N5, D M$R=$4,", "1;12|1;3;12|1;2;12|1;12"},
                {"M $8/X, ORD $7=F*12,T,F, D M$R=$8,", "1;2|1;2|1;2|1;2"},
                {"D $5-6=EXP($1), D M$R=$6,", "|4|5|"}},
               kPunched);

  // With this order punch 1 is code 1, X is 11 and V is 12. A list such as 5-X gives a code to
  // each punch in it, so 0 is the sixth, while the range 9..X is a single item.
  Survey ordered = kPunched;
  ordered.variables = "ORDER 1234567890XV,\n";
  ExpectValues(
      {{"D M$R=$1,", "1|1;12|2;11|"}, {"D S$R=$2/5-X,", "1|6|7|"}, {"D S$R=$2/9..X,", "|1|1|"}},
      ordered);
}

// A list with the same message repeated stands for that many faulty statements. F=IFF99 turns the
// out-of-range message off for the tests after it.
TEST(Conditions, ReportFaults) {
  ExpectDiagnostics(
      "START DATA," + kVariables,
      {
          {"IF $S/4, IF $M/0, IF $M/C4, IF $5-6/100, IF GP1,", std::vector(5, ValueOutOfRange)},
          {"F=IFF99, IF $5/99, STOP,", {}},
          {"IF $S/3..2, IF $W/2..1,", {BackwardRangeTest, BackwardRangeTest}},
          {"IF $S/-1, IF $M/U,", {NegativeTestOnWrongType, NegativeTestOnWrongType}},
          {"IF $5/V,", {PunchTestOnWrongType}},
          {"IF $S/1-2, IF R, IF T,", std::vector(3, FaultyUseOfShorters)},
          {"IF $S/M, IF $C/1, IF $M.GT.$M, IF $S.EQ.$C, IF $M/$W, IF $S.EQ.'a',",
           std::vector(6, VariableWrongType)},
          {"IF $C.EQ.'ab', IF $1-2.EQ.$3-5,", {WrongCharacterCount, WrongCharacterCount}},
          {"IF $1-16/1, IF $I.EQ.$1-16,", {TooManyDataLocations, TooManyDataLocations}},
          {"IF GOTO FINISH, IF $S/1 GOTO FINISH,", {ConditionExpected, ConditionExpected}},
          {"IF $S/1+ GOTO FINISH, IF $S/$I,", {IncompleteTest, IncompleteTest}},
          {"IF ($S/1, IF $S/1),", {ExpectedParenthesis, ExpectedParenthesis}},
          {"IF " + std::string(101, '(') + "$S/1,", {ExpectedParenthesis}},
          {"IF 1, IF $S.EQ.1+2, IF $S/1:,", std::vector(3, UnexpectedCharacterInTest)},
          {"IF $S,", {ExpectedSlash}},
          {"IF $S.IS.1, IF $S.EQ1,", {ExpectedRelationalOperator, ExpectedRelationalOperator}},
          {"IF $S/1$M/1,", {ExpectedLogicalOperator}},
      },
      "FINISH DATA,");
  // A separate call, since these faults concern punches and need BINARYDATA.
  ExpectDiagnostics("START DATA,",
                    {
                        {"IF $1/11,", {CodeAlreadySetInMask}},
                        {"IF $1/1..0,", {BackwardRangeTest}},
                        {"IF $1/V..,", {ExpectedCode}},
                        {"D M$R=$1/12-5,", {ShorterTestWithMask}},
                        {"ORDER 1234567890XV, D M$R=$1/0-1,", {BackwardShorterTest}},
                    },
                    "FINISH DATA,", "BINARYDATA");
}

}  // namespace
}  // namespace zq::test
