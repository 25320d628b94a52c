/*
 * Compiles short statements that set $R and checks either the value each test record yields or the
 * diagnostics the compiler reports. ExpectResults wraps bare expressions for ExpectValues and
 * keeps one record. The operand and array tests pass whole statements and get one result per
 * record, divided by |, with nothing between the bars where the result is undefined. The fault
 * tests hand ExpectDiagnostics an opening, a list of bodies and a closing, so a body is judged as
 * the middle of a stage.
 */
#include "compiler/evaluation.h"

namespace zq::test {
namespace {

using enum RunMessage;

const std::string kDataStart = "START DATA," + kVariables;

// Expressions that do not depend on the record.
void ExpectResults(std::vector<ValueCase> cases) {
  for (ValueCase& each : cases) each.statements = "D W$R=" + each.statements + ',';
  // The records are cut just behind the first line feed, so an expected value stands here without
  // a |.
  ExpectValues(cases, {.records = std::string(kRecords.substr(0, kRecords.find('\n') + 1))});
}

// The four operators have equal rank: 1+2*3 is (1+2)*3 = 9, and 10-4-3/2 is ((10-4)-3)/2 = 1.5. U,
// the undefined value, makes the whole sum undefined. A hundred nested parentheses pass;
// ReportFaults has 101 refused.
TEST(Expressions, RunFromLeftToRight) {
  ExpectResults({
      {"1+2*3", "9.0"},
      {"1+(2*3)", "7.0"},
      {"10-4-3/2", "1.5"},
      {"-3+4", "1.0"},
      {"2*-(1+2)", "-6.0"},
      {"--.5", "0.5"},
      {"32000+31999-100000.25", "-36001.25"},
      {"U+1", ""},
      {std::string(100, '(') + '7' + std::string(100, ')'), "7.0"},
  });
}

// %MAX passes over U, so 1+%MAX(2,U,3*3,4)*2 is (1+9)*2 = 20. %CLEN counts characters, not bytes,
// and leaves out trailing blanks; a doubled quote is one character.
TEST(Expressions, CallEveryFunction) {
  ExpectResults({
      {"%EXP(0)+%EXP10(2)", "101.0"},
      {"%LOG(1)+%LOG10(1000)", "3.0"},
      {"2*%SQRT(7+9)+1", "9.0"},
      {"%RAND(0)", "0.0"},
      {"%SIN(0)+%COS(0)", "1.0"},
      {"%ROUND(%ATAN(1)*4000)", "3142.0"},
      {"%FRP(-2.25)", "-0.25"},
      {"%TRUN(-2.75)*%ROUND(2.5)*%VALUE(2)", "-12.0"},
      {"%JUL(20240301)-%JUL(20240228)", "2.0"},
      {"%CAL(1)", "19000101.0"},
      {"%MAX(4)", "4.0"},
      {"1+%MAX(2,U,3*3,4)*2", "20.0"},
      {"-%MIN(5,%MAX(1,2),3)", "-2.0"},
      {"%SIGE(100,50,100,70)", "99.0"},
      {"1+%SIGD(100,50,200,100)", "1.0"},
      {"%ROUND(1000*%SIGI(95,100,50))", "98.0"},
      {"%CLEN('it''s  ')", "4.0"},
      {"%CLEN('größe')", "5.0"},
      {"%INDEX($C,'bc')*10+%INDEX($8-10,$C(3:))", "23.0"},
  });
}

TEST(Expressions, ReadEveryKindOfOperand) {
  ExpectValues({
      {"D W$R=$S+$I,", "13.0|-3.0|3.0|"},
      {"D I$R=$W*2,", "6|-3|0|"},
      {"D J$R=$I*1000000000000,", "12000000000000|-5000000000000|0|"},
      {"D I$R=$11-12+$1,", "2|5|3|3"},
      {"D W$R=$S(1.5,-2,U),", "1.5|-2.0||"},
      {"D W$R=$M(U,20,30),", "30.0|20.0|20.0|"},
      {"D I$R=CT($M,$8-10),", "5|4|3|2"},
      {"D I$R=5, D $R=$R+1,", "6|6|6|6"},
      {"F=TRU, D I$R=$I*1.9+0.9, F=NTRU,", "22|-8|0|"},
      {"F=TRU, D I$R=(0+$I*1.9), F=NTRU,", "23|-10|0|"},
  });
}

TEST(Expressions, AddressArrayElements) {
  Survey survey;
  // $S/F*297,$S puts 297 false categories ahead of $S, so code 1 becomes 298. ORD adds code 3 to
  // $AM(2) in every record.
  survey.variables +=
      "ARRAYTEMP I$AI(2,3), ARRAYTEMP W$AW(2,2,2), ARRAYTEMP J$AJ(2), ARRAYTEMP S$AS(2)(300),\n"
      "ARRAYTEMP M$AM(2)(3), D $AI(2,1)=$I, D $AI(1,3)=7, D $AW(2,1,2)=$W, D "
      "$AJ(2)=$I*1000000000,\n"
      "D $AS(2)=$S/F*297,$S, D $AM(1)=$M, D $AM(2)=$S, ORD $AM(2)=F,F,T,\n";
  // 2..3 fills one category if either code is there, while 2-3 fills two. In the first record
  // $AM(2) holds 1 and 3, so /1,2..3,2-3 gives 1;2;4.
  ExpectValues(
      {
          {"D I$R=1+$AI(2,1)*$AI(1,1+2),", "91|-28|7|"},
          {"D W$R=$AW(2,$AI(1,3)-6,2),", "3.0|-1.25|0.0|"},
          {"D J$R=$AJ(2),", "12000000000|-5000000000|0|"},
          {"D I$R=$AS(2),", "298|299|300|0"},
          {"D M$R=$AM(1),", "1;3|2|1;2;3|"},
          {"D M$R=$AM(2)/1,2..3,2-3,", "1;2;4|2;3;4|2;4|2;4"},
          {"D M$R=$S/1+$AI(2,1)/-5,$AW(2,1,2).GT.$AI(1,1),$AS(2)/299-300,", "1;2|1;3|4|"},
          {"D I$RN=2, D M$R=$AM(1)/$RN,$M.EQ.$AM(2),", "2|1|1|"},
          {"ZERO $AI, D I$R=$AI(1,3),", "0|0|0|0"},
      },
      survey);
}

TEST(Expressions, ReportFaults) {
  ExpectDiagnostics(
      kDataStart,
      {
          {"D W$R=1+,", {ExpectedNumber}},
          {"D W$R=(1+2, D W$Q=1),", {ExpectedParenthesis, ExpectedParenthesis}},
          {"D W$R=" + std::string(101, '(') + "1,", {ExpectedParenthesis}},
          {"D W$R=" + std::string(101, '1') + ',', {NumberTooBig}},
          {"D W$R=%SQRT(1,2),", {ExpectedParenthesis}},
          {"D W$R=%SIGI(1,2),", {WrongArgumentCount}},
          {"D W$R=%NONE(1),", {UnrecognisedFunctionName}},
          {"D W$R=%RNK(1),", {FaultyFunctionPutdown}},
          {"D W$R=%WMAX(1), D W$Q=%TSUM(1), D W$P=%INDEX($C),",
           {FaultyFunctionPickup, FaultyFunctionPickup, FaultyFunctionPickup}},
          {"D W$R=$R+1,", {VariableReferencedBeforeDefinition}},
          {"D W$R=$M, D W$Q=$C, D W$P=CT($S),",
           {VariableWrongType, VariableWrongType, VariableWrongType}},
          {"D W$R=$S(1,2),", {WrongValueCount}},
          {"D S$BIG(8192), D W$R=$BIG(1),", {VariableWrongLength}},
          {"F=TRU, D I$R=$I/2,", {ObsoleteSyntax}},
          {"ARRAYTEMP I$A(2,2), D $A(1)=1, D W$R=$A(1),", {WrongArgumentCount, WrongArgumentCount}},
          {"D C$R=$C(:0), D C$Q=$C(3:2), D C$P=$C(1),",
           {SubstringOutOfRange, SubstringOutOfRange, ExpectedColon}},
          {"D C$A(4000), D C$B(4000), D C$D(4000), D C$E(4000), D C$F(4000),\n"
           "D C$G(4000), D I$FAR, D $C=$C($FAR:),",
           {SubstringOutOfRange}},
      },
      "FINISH DATA,");
}

// A location is the card times 100 plus the column. $171-172*5 reads five fields of two columns
// and ends exactly at column 80; a sixth would reach 182.
TEST(DataLocations, StayWithinTheirCardOrRecord) {
  ExpectDiagnostics("START DATA, SERIAL NUMBER IN 1-2, CARD NUMBERS 1,3 IN COLUMN 3,",
                    {
                        {"SELECT BUFFER 3, D I$R=$5-310,", {}},
                        {"D I$R=$180-301,", {TooManyDataLocations}},
                        {"D I$R=$310-305,", {LocationInWrongOrder}},
                        {"D I$R=$181,", {FaultyColumnNumber}},
                        {"D I$R=$100001,", {LocationOutsideBuffer}},
                        {"D I$R=$5, D I$Q=$205,", {BufferZeroReferenced, CardTypeNotDefined}},
                        {"D M$R=$171-172*5/1, D M$Q=$171-172*6/1,", {FaultyColumnNumber}},
                        {"D M$R=$101-110*2/1,", {LocationInWrongOrder}},
                    },
                    "FINISH DATA,");
  // Without cards the columns count straight on to 200, and six fields from 191 would end at 202.
  ExpectDiagnostics("START DATA, RECORD LENGTH 200,",
                    {
                        {"D I$R=$195-200, D I$Q=$201,", {LocationOutsideBuffer}},
                        {"D M$R=$191-192*6/1,", {LocationOutsideBuffer}},
                        {"D W$R=$1-100,", {TooManyDataLocations}},
                        {"D I$R=1, FINISH DATA, START TABLES, D I$Q=$1, FINISH TABLES, START DATA,",
                         {LocationInTablesStage}},
                    },
                    "FINISH DATA,");
}

}  // namespace
}  // namespace zq::test
