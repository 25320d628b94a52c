/*
 * Definitions are run over the four records of evaluation.h and the value of $R is compared for
 * each, with "|" between records and ";" between the codes of one record. Other tests only
 * compile, and read the texts and lengths of variables back from the files or check the messages
 * in the listing. The cases of one ExpectValues call share a script, so they must not disturb each
 * other's variables.
 */
#include "compiler/evaluation.h"

namespace zq::test {
namespace {

using enum RunMessage;

// An item takes as many codes as it has values, whether they are set or not. In "$S,$M" the codes
// of $M follow the three of $S, so record 1 with 1 and 1;3 gives 1;4;6. F*2 uses up codes 4 and 5
// without setting them and T*0 uses none, so T*2 sets 6 and 7. For a single-coded variable E also
// catches a record where several items hold: record 3 has both 1 and 2 in $M and gets 3.
TEST(Define, GivesEachItemOfAValueListItsCodes) {
  ExpectValues({
      {"D S$R=$S/3,2,1,", "3|2|1|"},
      {"D S$R=$S/3-1,E,", "3|2|1|4"},
      {"D M$R=$S,$M,", "1;4;6|2;5|3;4;5;6|"},
      {"D M$R=$M/2-3,B,", "2|1|1;2|3"},
      {"D M$R=$2/1,$3/1,$4/1,", "1;3|2|1;2;3|"},
      {"D S$R=$I/-6--4,10-13,", "6|2||"},
      {"D S$R=$5-7/B,12,-5,", "2|3|1|"},
      {"D M$R=$11-12*2/3-1,B,", "2;3|1|4|1;2"},
      {"D M$R=$M/C0-3,1,", "3;5|2|4;5|1"},
      {"D M$R=$S/1,R,T,F*2,T*0,T*2,", "1;3;6;7|2;3;6;7|2;3;6;7|2;3;6;7"},
      {"D M$R=$S/1-3,GP2,$$/1+3,$$/1-2,", "1;5;6|2;4;7|3;4;5|"},
      {"D M$R=$S/2,$M.EQ.$M,$S/3,", "2|1;2|2;3|2"},
      {"D S$R=$M/1,2,E,", "1|2|3|3"},
      {"D M$R=$S/F*14,$M, D $R=$R/16,F*15,$R/17,", "17|1|1;17|"},
      {"D M$R=$S/1,F,F, ORD $R=F,$M/2-3,", "1;3|2|2;3|"},
  });
}

// BY numbers the pairs of codes row by row: with three codes in $M, $S 2 and $M 2 give (2-1)*3+2 =
// 5. Chained, record 3 gives (3-1)*2+2 = 6 and then (6-1)*3+3 = 18. An operand of length one, such
// as $ONE, applies to all the codes of the other, so $ONE.AND.$M keeps 1;3 for record 1 and
// nothing for the rest.
TEST(Define, CombinesWholeVariables) {
  ExpectValues(
      {
          {"D M$R=$M.AND.$S,", "1|2|3|"},
          {"D M$R=$M.EOR.$S,", "3||1;2|"},
          {"D M$R=.NOT.$M,", "2|1;3||1;2;3"},
          {"D M$R=.NOT.$M.OR.$S.AND..NOT.$ONE,", "|1;2;3|3|1;2;3"},
          {"D M$R=$ONE.AND.$M,", "1;3|||"},
          {"D M$R=$S.BY.$M,", "1;3|5|7;8;9|"},
          {"D S$R=$S.BY.$TWO.BY.$S,", "1|11|18|"},
          {"D M$R=%WMAX($S,$W,3),", "2;3|3|1;3|3"},
          {"D M$R=%WMIN($M(5,0,5),$S),", "2|1|2|2"},
          {"D S$R(2), D $R=%MAX($S-1,1),", "1|1|2|1"},
      },
      {.variables = kVariables + "D S$ONE=$S/1, D S$TWO=$S/1,2..3,\n"});
}

// A text is cut or filled with blanks to fit its target: "abc" put into positions 4 to 5 leaves
// "123ab". Numbers in a data field get leading zeros, so 1*10+1 becomes "011". The closing '.' or
// '>' in some cases makes trailing blanks visible.
TEST(Define, BuildsTextsAndFields) {
  ExpectValues({
      {"D C$R='<'//$C(2:)//$1//'>',", "<bc1>|<bd2>|<  3>|<b  >"},
      {"D C$R(2), D $R=$C,", "ab|ab| |ab"},
      {"D C$R='12345', D $R(4:5)=$C,", "123ab|123ab|123|123ab"},
      {"D I$RN=$S, D C$R(3), D $R=$C($RN:$RN),", "a|b| |a"},
      {"D C$R(5), D $R=%STR($I),", "12|-5|0| "},
      {"D $21-23='xyz', D $22-23=$1-2, D C$R=$21-23,", "x11|x20|x31|x 0"},
      {"D $21-24=$C(2:3), D C$R=$21-24//'.',", "bc  .|bd  .|    .|b   ."},
      {"D $21-23=$S*10+$1, D C$R=$21-23,", "011|022|033|000"},
      {"D $21-22*3=$M, D C$R=$21-26//'.',", "0103  .|02    .|010203.|      ."},
  });
}

// The header names the columns from Q5 down to Q1, so a field found by position instead of name
// would give a wrong value. Q2 of the first record holds several values, 3;70000;1, and 70000 is
// the fourth item of the list. In the second record Q2 is empty and matches B, the fifth.
TEST(Define, TakesFieldsOfACsvLine) {
  ExpectValues({{"D S$R=$*'Q1'/1-3,", "2|"},
                {"D M$R=$*'Q2'/1-3,70000,B,", "1;3;4|5"},
                {"D W$R=$*'Q3'*2,", "3.0|"},
                {"D J$R=$*'Q4',", "12345678901|0"},
                {"D C$R(9), D $R=$*'Q5',", "a, b|c"}},
               {.variables = "",
                .records = "Q5,Q4,Q3,Q2,Q1\n\"a, b\",12345678901,1.5,3;70000;1,2\nc,,U,,9\n",
                .parameters = "CSVDATA",
                .file = "job.csv"});
}

// F*17 only lengthens $R to 20 codes, so that code 20 exists to be set. A leading B clears the
// variable first, and N takes a code away. One statement can go on to further variables, as with
// $RA, $R and $RB; those names all begin with $R because the case number is inserted there and
// keeps them apart from other cases.
TEST(Make, ChangesOnlyTheCodesThatItNames) {
  ExpectValues({
      {"D M$R=$M,F*17, MAKE $R/N1.2.20,", "2;3;20|2;20|2;3;20|2;20"},
      {"D M$R=$M, M $R/B.($S/2+1).N(3),", "2|2||1"},
      {"D S$R=$S, M $R/N2,", "1||3|"},
      {"D S$RA=$S, D S$R=$S, D S$RB=$S, M $RA/B.$R/2.$RB/3,", "2|2|2|2"},
      {"D $21-23='abc', M $21/7.$22/B.$23/X, D C$R=$21-23,", "7 -|7 -|7 -|7 -"},
  });
}

// The script sees a single backslash after Head, which makes that text a heading of level 3
// instead of the text of an item. With two texts for an item, as in $B, the first is read from
// textX and the second from textH. A V= or X= statement belongs to the variable defined just
// before it, even across a comment.
TEST(Define, KeepsTheTextsGivenWithItsValues) {
  Compilation compilation(StageOf("DATA",
                                  "D S$A=:'Head\\',$1/1:'One',2-3:'Two;Three',\n"
                                  "D SVH$B=$1/1:'Row':'Column',2;'r';'c',\n"
                                  "D S$C=$1/1,2, ! A comment between the statements\n"
                                  "X='Yes;No', D S$D=$1/1, V='Only', D S$E=$1/1, CP,"));
  // Stops here on failure, since the reads below need the compiled files.
  ASSERT_EQ(compilation.result(), 0) << compilation.Listing();
  EXPECT_EQ(compilation.Text(compilation.Variable("A").textH), "Head{3}One{2}Two{2}Three{2}");
  EXPECT_EQ(compilation.Text(compilation.Variable("B").textX), "Row{2}r{2}");
  EXPECT_EQ(compilation.Text(compilation.Variable("B").textH), "Column{2}c{2}");
  EXPECT_EQ(compilation.Text(compilation.Variable("C").textV), "Yes{2}No{2}");
  EXPECT_EQ(compilation.Text(compilation.Variable("D").textV), "Only{2}");
}

// The list ends in a comma, so only the next word shows that it is over. A length of 2 proves that
// the follower was not taken as a third item.
TEST(Define, EndsAValueListWhereAStatementBegins) {
  constexpr std::string_view kFollowers[] = {"CP,",
                                             "MT #T=(1,2),",
                                             "V='a;b',",
                                             "X='a;b',",
                                             "SH #X(a).REMOVE,",
                                             "SLIDE #S.LAYOUT=T2C,",
                                             "S #S.LAYOUT=T2C,"};
  for (const std::string_view follower : kFollowers) {
    SCOPED_TRACE(follower);
    Compilation compilation(StageOf("DATA", "D S$A=$1/1,2, " + std::string(follower)));
    ASSERT_EQ(compilation.result(), 0) << compilation.Listing();
    EXPECT_EQ(compilation.Variable("A").length, 2);
  }
  // A statement that cannot stand there is still one, and gets the fault of its own.
  ExpectDiagnostics("START DATA,", {{"D S$A=$1/1,2, CARD CHARACTERS 80,", {StatementOutOfOrder}}},
                    "FINISH DATA,");
}

TEST(Define, ReportsAFaultOfTheWholeListOnItsOwnLine) {
  const Compilation compilation(StageOf("DATA", "D SV$A=$1/1:'a',2,\nD W$B=,"));
  EXPECT_THAT(compilation.Diagnostics(),
              testing::ElementsAre(WrongItemCountInText, ExpectedNumber));
  EXPECT_THAT(compilation.Listing(), testing::HasSubstr("1 items, $A has 2\n>>  Error at line 4 "));
}

TEST(Define, ReportsFaults) {
  // Joined by // below, two of these make 5000 characters, too long for one text.
  const std::string longText = "'" + std::string(2500, 'x') + "'";
  // $B has 200 codes, so $B.BY.$B would need 200*200 = 40000, more than the 32768 that are already
  // refused for $A. The messages stand in the order of the faulty statements.
  ExpectDiagnostics(
      "START DATA," + kVariables,
      {
          {"D S$A, D S$B=T*0, D S$D=%SQRT(4), D M$E=$M.AND.$S.OR.$M.OR.$1,",
           {VariableWrongLength, VariableWrongLength, VariableWrongLength, VariableWrongType}},
          {"D M$A=$M,T, D M$B=$M.OR.$A,", {VariableWrongLength}},
          {"D $S=$1/1-4, ORD $S=T*3,", {FaultyVariableRedefinition, FaultyVariableRedefinition}},
          {"F=WOF, ORD M$A=T,", {OrdefineUsedOnFirstDefinition}},
          {"D $S,", {ExpectedEquals}},
          {"D M$A=$M/3-1,", {BackwardShorterTest}},
          {"D M$A=$I/1-32768, D S$B=$I/1-200, D S$D=$B.BY.$B,",
           {VariableDefinitionTooLong, VariableDefinitionTooLong}},
          {"D M$A=N$S/1-2, D M$B=$W/1-2, D M$D=T*-1,", std::vector(3, FaultyUseOfShorters)},
          {"D S$A=E,E,", {FaultyUseOfElse}},
          {"D M$A=T,E,$$/1, D M$B=T,$$/B, D S$D=$D/0,",
           std::vector(3, FaultyVariableSelfReference)},
          {"D S$A=$1-2, D S$B=$M.BY.$S, D $1-2*2=$S,", std::vector(3, VariableWrongType)},
          {"D S$A=T:'a':'b',", {TooMuchText}},
          {"D SVH$A=T:'a', D S$B=T:1,", {TextStringEmptyOrMissing, TextStringEmptyOrMissing}},
          {"D $1-3='ab', D $1-3=$4-5,", {WrongCharacterCount, WrongCharacterCount}},
          {"D C$A=%STR(1), D C$B=$C($I:),", {CvarNeedsLength, CvarNeedsLength}},
          {"D $C=%SQRT(1),", {FaultyFunctionPutdown}},
          {"D C$A=" + longText + "//\n" + longText + ',', {LiteralOrCvarTooLong}},
          {"M $M/4, M $M/N0, M $S/(1), M $I/1, M $M.1, M $1/12, M $1/N1,",
           {ValueOutOfRange, FaultyUseOfShorters, VariableWrongType, VariableWrongType,
            ExpectedSlash, ExpectedCode, PunchTestOnWrongType}},
          {"ARRAYTEMP C$A(2), ARRAYTEMP S$B(2), ARRAYTEMP M$D(2)(0), ARRAYTEMP I$E(1;2),",
           {VariableWrongType, ExpectedParenthesis, VariableWrongLength, ExpectedComma}},
          {"ARRAYTEMP W$A(2000,2000,2000),", {TemporarySpaceAllocationExceeded}},
          {"D I$A=$1BIN, IF $2BIN/256, STOP,", std::vector(2, BinaryColumnWithoutBinaryData)},
      },
      "FINISH DATA,");
}

}  // namespace
}  // namespace zq::test
