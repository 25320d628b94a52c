// The frame of a stage: its header statements, its variables' storage, its jumps and its options.
#include "compiler/evaluation.h"

namespace zq::test {
namespace {

using enum RunMessage;
using testing::ElementsAre;
using testing::HasSubstr;

std::uint16_t WordOf(Opcode opcode) { return static_cast<std::uint16_t>(opcode); }

std::vector<Words> InstructionsOf(Compilation& c, std::size_t stage, Opcode opcode) {
  std::vector<Words> found = c.Instructions(stage);
  std::erase_if(found, [&](const Words& words) { return words[0] != WordOf(opcode); });
  return found;
}

TEST(DataHeader, DescribesCardsSerialAndOrder) {
  Compilation c(StageOf("DATA",
                        "CARD NUMBERS 1,2,(3)<5>,/6/ IN COLUMNS 79-80, SERIAL NUMBER IN 4,2,\n"
                        "ORDER 1234567890XV, TEMPORARY /500/, PRESERVE TEMPORARY,"));
  ASSERT_EQ(c.result(), 0) << c.Listing();
  const StageHeader stage = c.Stage(0);
  EXPECT_EQ(stage.recordMode, RecordMode::Cards);
  // Card n begins at n*100, so the highest card, 6, brings the record to 700 columns.
  EXPECT_EQ(stage.recordColumns, 700);
  EXPECT_EQ(stage.serialCount, 2);
  EXPECT_THAT(std::span(stage.serialColumns).first(2), ElementsAre(4, 2));
  EXPECT_THAT(std::span(stage.cardNumberColumns).first(stage.cardNumberCount), ElementsAre(79, 80));
  EXPECT_EQ(stage.temporaryWords, 500);
  EXPECT_TRUE(stage.preserveTemporary);
  using enum CardType;
  // The types are listed by card number from 1 upwards. Card 4, which the statement leaves out,
  // gets None so that the cards behind it keep their places.
  EXPECT_THAT(c.CardTypes(),
              ElementsAre(Fixed, Fixed, Optional, CardType::None, Temporary, SlashedTemporary));
  // The characters are stored as numbers: V is 1, X is 2, 0 is 3, and the digits 1 to 9 are 4 to
  // 12.
  EXPECT_THAT(c.Order(), ElementsAre(4, 5, 6, 7, 8, 9, 10, 11, 12, 3, 2, 1));
  EXPECT_THAT(c.Instructions(0).front(), ElementsAre(63, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0));
  // The 500 temporary words come first, so the first stored variable stands at word 501.
  EXPECT_EQ(c.Variable("IOBS").recordWord, 501);
}

TEST(DataHeader, DescribesRecordsAndTextSerials) {
  Compilation c(StageOf("DATA", "RECORD LENGTH 70000 CHARACTERS, SERIAL IDENTIFIER IN 101-126,"));
  EXPECT_EQ(c.Stage(0).recordMode, RecordMode::Records);
  // A text serial is marked by a negative count of its columns: 126-101+1 = 26, stored as -26.
  EXPECT_EQ(c.Stage(0).serialCount, -26);
  EXPECT_EQ(c.Variable("IOBS").type, VarType::Character);
  EXPECT_EQ(c.Variable("IOBS").length, 26);
  // 70000 does not fit in a word of 16 bits and takes two, 1 and 4464: 1*65536+4464.
  EXPECT_THAT(c.Instructions(0).front(), ElementsAre(65, 1, 0, 0, 1, 4464, 1, 0, 0, 0, 0));

  const std::string binary = StageOf("DATA", "CARD CHARACTERS BINARY 160,");
  EXPECT_EQ(Compilation(binary).Stage(0).recordMode, RecordMode::Records);
  EXPECT_EQ(Compilation(binary, "BINARYDATA").Stage(0).recordMode, RecordMode::BinaryRecords);

  Compilation csv(StageOf("DATA", "SERIAL NUMBER 'Id', D I$A=$*'Age`*2',"), "CSVDATA");
  EXPECT_EQ(csv.Text(csv.LabelsHeader().serialHeaderPos), "Id{2}");
  EXPECT_EQ(csv.Text(csv.Variable("A").csvHeader), "Age*2{2}");
  EXPECT_EQ(csv.Variable("A").textVT, csv.Variable("A").csvHeader);
}

// Neighbouring cases mark the limits: 350000 columns pass and 350001 do not, 19 serial columns
// pass and 20 do not. Column 65536 is refused even in a record of 70000, as it is one more than 16
// bits can hold. VX012345678V has the right length, but V comes twice and 9 is missing.
TEST(DataHeader, RefusesWhatTheEngineCouldNotRead) {
  ExpectDiagnostics("START DATA,",
                    {{"RECORD LENGTH 350000, SERIAL NUMBER IN COLUMNS 1-19,", {}},
                     {"RECORD LENGTH 350001,", {FaultyRecordSize}},
                     {"CARD NUMBERS /1/,/2/, RECORD LENGTH 80,", {CardNumberAlreadySpecified}},
                     {"CARD NUMBERS /1/, CARD NUMBERS /2/,", {StatementAlreadyFound}},
                     {"CARD NUMBERS 1,2,", {UnrecognisedStatement}},
                     {"CARD NUMBERS (1> IN COLUMN 1,", {FaultyCardNumberSpecified}},
                     {"CARD NUMBERS 1(1) IN COLUMN 1,", {CardNumberAlreadySpecified}},
                     {"CARD NUMBERS 1 IN COLUMNS 1-8,", {TooManyDataLocations}},
                     {"CARD NUMBERS 1 IN COLUMN 80,", {CardNumberWithoutSerial}},
                     {"SERIAL NUMBER IN 1-20,", {TooManyDataLocations}},
                     {"SERIAL NUMBER IN 81,", {FaultyColumnNumber}},
                     {"SERIAL NUMBER IN 9, RECORD LENGTH 8,", {FaultyColumnNumber}},
                     {"RECORD LENGTH 70000, SERIAL NUMBER IN 65536,", {FaultyColumnNumber}},
                     {"ORDER VX012345678V,", {ErrorInOrderStatement}},
                     {"TEMPORARY 500,", {ExpectedSlash}}},
                    "FINISH DATA,");
}

TEST(StageEnd, ReadsAndWritesARecordUnlessTheScriptDoes) {
  const auto ends = [](std::string_view script) {
    const std::vector<Words> code = Compilation(script).Instructions(0);
    // The automatic read is the first instruction and the automatic write the one before the last,
    // so the code must have at least two. With NOREAD, or a READ in the script, OP_NOP stands in
    // the first place.
    return std::pair(Opcode{code.front()[0]}, Opcode{code[code.size() - 2][0]});
  };
  using enum Opcode;
  EXPECT_EQ(ends("START DATA, STOP, FINISH DATA,"), std::pair(OP_READ, OP_WRITE));
  EXPECT_EQ(ends("START DATA, READ, WRITE, STOP, FINISH DATA,"), std::pair(OP_NOP, OP_STOP));
  EXPECT_EQ(ends("START DATA(NOREAD), STOP, FINISH DATA,"), std::pair(OP_NOP, OP_WRITE));
}

// Without the automatic read a stage needs a STOP or READ of its own. It is enough that one is
// there: a STOP under IF passes, although its condition might never hold. The same empty stage
// also passes with MAXREC or with the automatic read.
TEST(StageEnd, RefusesADataStageThatNothingEnds) {
  const std::vector<DiagnosticCase> endless = {
      {"", {NoReadStageNeverEnds}},
      {"DI $N, D $N=1,", {NoReadStageNeverEnds}},
      {"DI $N, D $N=1, IF $N.EQ.2, STOP,", {}},
      {"READ,", {}},
  };
  ExpectDiagnostics("START DATA(NOREAD),", endless, "FINISH DATA,");
  ExpectDiagnostics("START DATA(NOREAD),", {{"", {}}}, "FINISH DATA,", "MAXREC=3");
  ExpectDiagnostics("START DATA,", {{"", {}}}, "FINISH DATA,");
}

TEST(Storage, PacksEachTypeAndKeepsTemporariesOffTheDataFile) {
  const std::string data = StageOf("DATA",
                                   "TEMPORARY /300/, D S$A(3), D S$B(255), D M$C(20), D I$D=1,\n"
                                   "D S$E(255), D S$F(128), D W$xT=1, D C$G(10), D I$H=$XIERR,\n"
                                   "D M$LAST(3),");
  Compilation c(data + StageOf("TABLES", "D S$OWN(1),"));
  ASSERT_EQ(c.result(), 0) << c.Listing();
  // Words have 16 bits, and stored variables begin behind the 300 temporary words. $A needs 2 bits
  // for 0 to 3, $B 8 and $C 20, which fill bits 0 to 29 of words 301 and 302; $D then starts on a
  // new word, 303. $G takes 176 bits, eleven words for ten characters, so $H is at 307+11 = 318.
  const struct {
    const char* name;
    int word, offset, bits;
  } places[] = {{"A", 301, 0, 2},  {"B", 301, 2, 8},    {"C", 301, 10, 20}, {"D", 303, 0, 32},
                {"E", 305, 0, 8},  {"F", 306, 0, 8},    {"xT", 1, 0, 64},   {"G", 307, 0, 176},
                {"H", 318, 0, 32}, {"XIERR", 5, 0, 32}, {"LAST", 320, 0, 3}};
  for (const auto& [name, word, offset, bits] : places) {
    const VarDirEntry variable = c.Variable(name);
    EXPECT_EQ(std::tuple(variable.recordWord, variable.bitOffset, variable.bitCount),
              std::tuple(word, offset, bits))
        << name;
  }
  EXPECT_EQ(c.Stage(0).idfWords, 20) << "the last word is partly used";
  // $xT takes four words and $XIERR two.
  EXPECT_THAT(c.job().log(), HasSubstr("Temporary words used 6"));

  EXPECT_EQ(c.Variables(1).size(), 10) << "nine stored variables, once each, and its own";
  // The next stage numbers the stored words from 1 without the temporary ones, so $LAST moves from
  // 320 to 320-300 = 20.
  EXPECT_EQ(c.Variable("LAST", 1).recordWord, 20);
  EXPECT_EQ(c.Variable("OWN", 1).recordWord, 25);
  EXPECT_EQ(c.Stage(1).recordWords, 25);

  // XNOTTEMP stores $xT with the other variables, at word 307, and its 64 bits push $G on to 311.
  // With characters of 8 bits $G takes 88 bits, five and a half words, and $H starts at the next
  // whole word, 317.
  Compilation ansi(data, "ASCII XNOTTEMP");
  EXPECT_EQ(ansi.Variable("xT").recordWord, 307);
  EXPECT_EQ(ansi.Variable("G").bitCount, 88);
  EXPECT_EQ(ansi.Variable("H").recordWord, 317);
}

// $X1 has 64 bits and fills the four temporary words exactly, so even a variable of one category
// more is refused. In the loop a C(4000) takes 4001 words, one more than its characters, and 75 of
// them come to 300,075.
TEST(Storage, RefusesFaultyDefinitions) {
  ExpectDiagnostics("START DATA, TEMPORARY /4/,",
                    {{"D W$X1=1,", {}},
                     {"D W$X1=1, D S$X2(1),", {TemporarySpaceAllocationExceeded}},
                     {"D S$A(32767),", {VariableDefinitionTooLong}},
                     {"D C$A(4001),", {VariableDefinitionTooLong}},
                     {"D W$A(3),", {ExpectedEquals}},
                     {"D S$A(3)=$1/1-3,", {StatementNotTerminatedProperly}},
                     {"D S$1=1,", {FaultyVariableRedefinition}},
                     {"D SVV$A=$1/1,", {ExpectedDollar}},
                     {"D I$A=$*,", {FaultyVariableName}},
                     {"D S$A=$$/1,", {FaultyVariableSelfReference}},
                     {"D I$" + std::string(101, 'N') + "=1,", {FaultyVariableName}},
                     {"[*DO i=1:75]D C$A[i](4000),\n[*END i]", {IdfRecordTooLong}}},
                    "FINISH DATA,");
}

// A name of 28 characters needs no name list, one of 29 does. The last stage defines nothing
// itself but still has the list, because it follows the stage with the long name, while the first
// stage and the file header keep 0.
TEST(Storage, LongNamesChangeTheDirectoriesFromTheirStageOn) {
  const std::string fits(28, 'A');
  const std::string tooLong(29, 'B');
  Compilation c(StageOf("DATA", "D I$" + fits + "=1,") +
                StageOf("TABLES", "D I$" + tooLong + "=1,") + StageOf("TABLES", ""));
  EXPECT_EQ(c.Header().nameListPos, 0);
  EXPECT_EQ(c.Stage(0).nameListPos, 0);
  EXPECT_NE(c.Stage(2).nameListPos, 0);
  EXPECT_EQ(c.Variables(0).at(0).name, fits);
  EXPECT_EQ(c.Variables(1).at(1).name, tooLong);
  EXPECT_EQ(c.Variables(2).at(0).name, fits);
}

// @P and @p are the same position. An IF with no statement behind it, or a THEN with no ENDIF, is
// still open when FINISH DATA comes and is refused there. A jump back in TABLES has a message of
// its own.
TEST(Positions, RefuseJumpsThatCannotBeMade) {
  ExpectDiagnostics("START DATA, D S$A=$1/1-2,",
                    {{"@P, IF $A/1, GOTO @P,", {BackwardJump}},
                     {"GOTO NOWHERE,", {LabelDestinationNotFound}},
                     {"@P, @p,", {PositionAlreadySet}},
                     {"@FINISH,", {FaultyPositionName}},
                     {"@NINECHARS,", {FaultyPositionName}},
                     {"IF $A/1, @P,", {PositionInConditional}},
                     {"IF $A/1,", {PositionInConditional}},
                     {"IF $A/1, THEN,", {PositionInBlockIf}},
                     {"FINISH DATA, START TABLES, @P, GOTO P, FINISH TABLES, START DATA,",
                      {BackwardGoToInTables}}},
                    "FINISH DATA,");
}

TEST(FormatOptions, AreReadByKind) {
  Compilation c(
      StageOf("DATA",
              "IGNORE XYZ.DPR,\n"
              "FORMAT=dpt2/NPTR/CAZ'/'/CNZ€/XYZ','/DPR5/SIG/NRNK/IFB-1/IFF7/LPPU/SHG-5,"));
  ASSERT_EQ(c.result(), 0) << c.Listing();
  // XYZ and DPR are missing because IGNORE names them. The quoted slash is the setting of CAZ and
  // does not divide options. An N ahead of the name gives 0, a name alone gives 1, and a U behind
  // it leaves the option undefined.
  EXPECT_THAT(c.Options(c.LabelsHeader().formatRecordPos),
              testing::UnorderedElementsAreArray<OptionPair>({{Opt::DPT, 2},
                                                              {Opt::PTR, 0},
                                                              {Opt::CAZ, '/'},
                                                              {Opt::CNZ, 0x20AC},
                                                              {Opt::SIG, 1},
                                                              {Opt::RNK, 0},
                                                              {Opt::IFB, -1},
                                                              {Opt::IFF, 7},
                                                              {Opt::LPP, kUndefinedOption},
                                                              {Opt::SHG, 3}}));

  // CDI refuses the € that CNZ accepts above. LMB may not exceed LMA, even when two statements set
  // them.
  ExpectDiagnostics("START MANIP,",
                    {{"F=NDPT,", {FaultyFormatOptionName}},
                     {"F=JUX,", {FaultyFormatOptionName}},
                     {"F=DPT-1,", {FaultySettingInFormatStatement}},
                     {"F=ILE101,", {FaultySettingInFormatStatement}},
                     {"F=CDI'€',", {FaultySettingInFormatStatement}},
                     {"F=DPT1 PCT,", {ExpectedSlash}},
                     {"F=SPN5,", {FormatOnlyInTable}},
                     {"MT #A(F=TLT)=(1),", {FormatNotInTable}},
                     {"F=LMB10/LMA30,", {}},
                     {"F=LMA30, F=LMB31,", {LimitsOutOfOrder}}},
                    "FINISH MANIP,");
}

TEST(FormatOptions, ReachTheCodeAsCompleteNumberedSets) {
  Compilation c(StageOf("DATA", "F=IFB1, F=IFF2, STOP, F=CLW9, @P, F=IFB0/IFFU, STOP,"));
  const std::uint16_t ifb = OptionNumber(Opt::IFB);
  const std::uint16_t iff = OptionNumber(Opt::IFF);
  const Words none = {40, 1, 0};
  // The second word counts the words after it, here five: the number of the set, then two pairs of
  // option and setting.
  const Words both = {40, 5, 1, ifb, 1, iff, 2};
  // The two F statements ahead of the first STOP reach the code as one set. It is repeated at @P,
  // where a jump could arrive, and IFB0 with IFFU brings back the empty set 0.
  EXPECT_THAT(InstructionsOf(c, 0, Opcode::OP_FORMAT), ElementsAre(none, both, both, none));
}

// Options follow the order of the text, not the path of the record. The third record jumps over
// F=IFB7 and still gets 7; the second and third do not enter the THEN block and still get 8.
TEST(FormatOptions, HoldForTheStatementsBelowThemWhateverPathARecordTakes) {
  ExpectValues({{"IF $S/3, GOTO P, F=IFB7, @P, D I$R=$13-14,", "2|7|7|2"},
                {"IF $S/1, THEN, F=IFB8, ENDIF, D I$R=$13-14,", "2|8|8|2"},
                {"F=IFB0, D I$R=$13-14,", "2|0|0|2"}});
}

TEST(FormatOptions, OfATableEndWithItsStatement) {
  Compilation c(StageOf("DATA", "D S$A(2),") +
                StageOf("TABLES", "F=NPTB, T #A(F=DPT1)=$A*, T #B=$A*, F=DPR1, T #C=$A*,"));
  ASSERT_EQ(c.result(), 0) << c.Listing();
  const OptionPair hidden{Opt::PTB, 0};
  // DPT1 stands in the parentheses of #A and ends with that table, whereas DPR1 comes from a
  // statement of its own and would go on past #C.
  EXPECT_THAT(c.Options(c.Table("A").formatRecord), ElementsAre(OptionPair{Opt::DPT, 1}, hidden));
  EXPECT_THAT(c.Options(c.Table("B").formatRecord), ElementsAre(hidden));
  EXPECT_THAT(c.Options(c.Table("C").formatRecord), ElementsAre(OptionPair{Opt::DPR, 1}, hidden));
}

TEST(Blocks, CutLongTablesCodeAndEachLeadsToItsEnd) {
  Compilation c(StageOf("DATA", "D W$A=1,") +
                StageOf("TABLES", "[*DO i=1:300]D $A=1.5+1.5+1.5+1.5+1.5,\n[*END i]"));
  ASSERT_EQ(c.result(), 0) << c.Listing();
  int blocks = 0;
  std::int64_t wordsToEnd = 0;
  for (const Words& words : c.Instructions(1)) {
    // The operand counts from the start of OP_BLOCK itself, because the subtraction below also
    // runs for this instruction. It must reach exactly 0 at the start of OP_BLOCKEND; the next
    // OP_BLOCK then sets it anew.
    if (words[0] == WordOf(Opcode::OP_BLOCK)) wordsToEnd = OperandU32(&words[1]);
    if (words[0] == WordOf(Opcode::OP_BLOCKEND)) {
      EXPECT_EQ(wordsToEnd, 0);
      ++blocks;
    }
    wordsToEnd -= std::ssize(words);
  }
  EXPECT_EQ(blocks, 2);
}

TEST(Blocks, JumpsAndOptionsHoldAcrossTheirEnds) {
  // As long as the whole loop in the test above, which needed two blocks, and used twice, so the
  // jump to P and the IF block have to reach over block ends.
  const std::string filler = "[*DO i=1:300]D $W=1.5+1.5+1.5+1.5+1.5,\n[*END i]";
  const std::string tables = "F=NPTB/UZA, IF $S/3, GOTO P, IF $S/1, THEN,\n" + filler +
                             "T #IN=$S*, ELSE, T #OUT=$S*, ENDIF,\n" + filler +
                             "@P, D I$N=$I+1, D S$ONE=$N/1, T #ALL=$ONE*,";
  Job job;
  ASSERT_EQ(Execute(job, StageOf("DATA", kVariables) + StageOf("TABLES", tables)), 0) << job.log();
  // The third record jumps past both tables. The first is counted in #IN, the second and fourth in
  // #OUT, where the fourth adds to the total of 2 but to no category because its $S is undefined.
  EXPECT_EQ(Cells(job, "IN"), "1/1/0/0");
  EXPECT_EQ(Cells(job, "OUT"), "2/0/1/0");
  EXPECT_EQ(Cells(job, "ALL"), "4/2") << "under UZA the undefined $I counts as 0";
}

// SHEETS and DECK refuse a table statement itself. The other cases are about order: TABLES may not
// follow SHEETS, and neither TABLES nor PRINT may follow DECK.
TEST(Stages, DefineNoTableThatWouldNeverBeCounted) {
  ExpectDiagnostics(
      StageOf("DATA", "D S$A(2),"),
      {{StageOf("SHEETS", "T #T=$A*,"), {StatementNotInThisStage}},
       {StageOf("DECK", "MT #T=(1,2),"), {StatementNotInThisStage}},
       {StageOf("SHEETS", "") + StageOf("TABLES", ""), {StartFinishOutOfOrder}},
       {StageOf("SHEETS", "") + StageOf("PRINT", "") + StageOf("DECK", ""), {}},
       {StageOf("DECK", "") + StageOf("TABLES", "T #T=$A*,"), {StartFinishOutOfOrder}},
       {StageOf("DECK", "") + StageOf("PRINT", "PT #T,"), {StartFinishOutOfOrder}}},
      "");
}

TEST(Stages, ListWhatFollowsAStageThatCannotBeCompiled) {
  const std::string tables = "START TABLES,\nD I$B=$A,\nFINISH TABLES,\n";
  for (const std::string& last : {StageOf("DECK", ""), StageOf("PRINT", "")}) {
    const Compilation c(StageOf("DATA", "D S$A(2),") + last + tables + "! the end\n");
    EXPECT_EQ(c.Diagnostics(), std::vector{StartFinishOutOfOrder}) << last;
    EXPECT_THAT(c.Listing(), HasSubstr("\nD I$B=$A,\n")) << last;
    EXPECT_THAT(c.Listing(), HasSubstr("\nFINISH TABLES,\n! the end\n")) << last;
  }
}

// After the first misplaced statement the rest is passed over until a real START, so $NONE in the
// stage behind it is still reported. A START inside a text does not count, whether the text stands
// in single or double quotes or holds a doubled quote.
TEST(Stages, AStatementOutsideEveryStageIsOneError) {
  const std::string stage = StageOf("DATA", "D I$A=$NONE,");
  const std::string deck = StageOf("DATA", "") + StageOf("DECK", "");
  ExpectDiagnostics(
      "",
      {{"DS $x = 1,\n" + stage, {StatementOutOfOrder, VariableReferencedBeforeDefinition}},
       {"QUIT, T #T='a,b',\nD I$B=1,\n" + stage,
        {StatementOutOfOrder, VariableReferencedBeforeDefinition}},
       {StageOf("DATA", "") + "D I$B=1,\n", {StatementOutOfOrder}},
       {StageOf("DATA", "") + "D I$B=1", {StatementOutOfOrder}},
       {"D I$B=1,", {StatementOutOfOrder}},
       {"XT $x = 'Ask, START TABLES, then',\n"
        "XT $y = \"Don't START\", XT $z = 'It''s, START DATA',\n" +
            stage,
        {StatementOutOfOrder, VariableReferencedBeforeDefinition}},
       {deck + "T #S2 = *$sex,\nD I$B=1,\n", {StatementOutOfOrder}},
       {StageOf("DATA", "") + StageOf("TABLES", "") + "T #S2 = *$sex,\n", {StatementOutOfOrder}}},
      "");
  const Compilation c("DS $x = 1,\n" + StageOf("DATA", ""));
  EXPECT_THAT(c.Listing(), HasSubstr("DS $x = 1,\n>>  Error at line 3 in "));
  const Compilation afterDeck(deck + "T #S2 = *$sex,\nD I$B=1,\n");
  EXPECT_THAT(afterDeck.Listing(), HasSubstr("T #S2 = *$sex,\n>>  Error at line 9 in "));
  EXPECT_THAT(afterDeck.Listing(), HasSubstr("\nD I$B=1,\n"));
}

// A misplaced statement fails the compile, but the stage around it has no errors of its own.
TEST(Stages, AStatementOutsideEveryStageIsNoStagesFault) {
  const std::string data = StageOf("DATA", "D I$A=1,");
  const std::string tables = StageOf("TABLES", "D I$C=$A,");
  // The last case is the contrast: an error inside the DATA stage makes TABLES report
  // PreviousStageHasErrors, which a misplaced statement before or between the stages must not do.
  ExpectDiagnostics("",
                    {{"DS $x = 1,\n" + data + tables, {StatementOutOfOrder}},
                     {data + "D I$B=1,\n" + tables + tables, {StatementOutOfOrder}},
                     {StageOf("DATA", "D I$A=$NONE,") + tables,
                      {VariableReferencedBeforeDefinition, PreviousStageHasErrors}}},
                    "");
}

TEST(Stages, AreLimitedByTheCodeFilesHeader) {
  const std::string stage = "START SHEETS, FINISH SHEETS,\n";
  // The loop writes 442 stages, which are accepted; a single further one is refused.
  ExpectDiagnostics("[*DO i=1:442]" + stage + "[*END i]",
                    {{"", {}}, {stage, {TooManyStagesSpecified}}}, "");
}

}  // namespace
}  // namespace zq::test
