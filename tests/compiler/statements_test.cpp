/*
 * Compiles small scripts and checks their statements from three sides: the values and files an
 * executed run leaves, the instruction words the compiler emits, and the diagnostics for faulty
 * scripts. ExpectValues and ExpectDiagnostics take tables of script fragments with the outcome
 * beside each, Execute runs a whole job, and Compilation gives access to code, variables and log.
 * Expected numbers rest on the four records of kRecords and the variables of kVariables, so a
 * change to either can change them here.
 */
#include "compiler/evaluation.h"

namespace zq::test {
namespace {

using enum Opcode;
using enum RunMessage;
using testing::Contains;
using testing::ElementsAre;

// An operand is cut to its low 16 bits, so a 32-bit value has to be passed as two operands, low
// half first: 70000 becomes 4464 and 1.
template <typename... Operands>
Words Instruction(Opcode opcode, Operands... operands) {
  // The casts are needed because a braced list refuses to narrow an int to 16 bits.
  return {static_cast<std::uint16_t>(opcode), static_cast<std::uint16_t>(operands)...};
}

TEST(Statements, BranchAndJump) {
  // The text beside a script is $R for the four records, joined by bars. $S is 1, 2, 3 and then
  // empty, as the computed GOTO shows: 1 enters at @A for 100+10, 2 at @B for 10, 3 at @C for 0,
  // and an empty $S jumps nowhere and runs through 1000+100+10. GO OUT TO follows the same rule,
  // so the last record is doubled only once.
  ExpectValues({
      {"D I$R=0, UNLESS $S/1, D $R=1, D $R=$R+10,", "10|11|11|11"},
      {"D I$R, IF $S/1, THEN, D $R=1, ELSEIF $M/2, THEN, IF $S/2, THEN, D $R=2, ELSE, D $R=3,\n"
       "ENDIF, ELSE, D $R=4, ENDIF,",
       "1|2|3|4"},
      {"D I$R=0, IF $S/1, THEN, D $R=1, ELSE, UNLESS $S/2, D $R=2, D $R=$R+10, ENDIF,",
       "1|10|12|12"},
      {"D I$R=0, IF $S/2, GOTO @SKIP, D $R=1, @SKIP,", "1|0|1|1"},
      {"D I$R=0, GOTO $S(A,B,C), D $R=1000, @A, D $R=$R+100, @B, D $R=$R+10, @C,", "110|10|0|1110"},
      {"D I$R=1, GO OUT TO TWICE, GO OUT TO $S(TWICE,BACK,TWICE), GOTO DONE,\n"
       "@TWICE, D $R=$R*2, @BACK, GO BACK, @DONE,",
       "4|2|4|2"},
      {"D I$R=0, @AGAIN, D $R=$R+1, IF $R.LT.$S, GOTO AGAIN,", "1|2|3|1"},
      {"D M$R=$M, ZERO $R,", "|||"},
      {"D $21-22='ab', ZERO $21, D C$R=$21-22//'.',", " b.| b.| b.| b."},
  });
}

TEST(Statements, CheckRejectsAndListsTheRecordsThatFail) {
  Job job;
  ASSERT_EQ(Execute(job, StageOf("DATA", kVariables + "F=CKT, CHECK 'No code'.$S/1..3+$5-7/1,") +
                             StageOf("TABLES", "T #A=*,")),
            0);
  // The report line repeats the condition and the user's text, then gives a reason for both parts
  // that failed.
  EXPECT_THAT(
      job.Text("job Report.txt"),
      testing::ContainsRegex("\\$S/1..3\\+\\$5-7/1 No code +\\$S is empty +\\$\\(5-7\\) are x99"));
  // One of the four records is rejected by CHECK, so the TABLES stage counts only three.
  EXPECT_EQ(Cells(job, "A"), "3");
}

TEST(Statements, ReadWriteAndPunchUnderTheScriptsControl) {
  Job job;
  const std::string statements =
      "READ, D I$N=$1, IF $N/2, GOTO FINISH, WRITE, D $N=$N+10, WRITE, PUNCH(B) $2-3,";
  ASSERT_EQ(Execute(job, StageOf("DATA", statements) + StageOf("TABLES", "LIST CSV $N,"), kRecords,
                    "P(B)=out.asc"),
            0)
      << job.log();
  // Records with 1, 3 and 0 in column 1 are listed before and after 10 is added. The one with 2
  // leaves through FINISH ahead of both WRITEs and the PUNCH.
  EXPECT_THAT(ListedLines(job), ElementsAre("1", "11", "3", "13", "0", "10"));
  EXPECT_EQ(job.Text("out.asc"), "10\n11\n00\n");
}

TEST(Statements, EmitTheOperandsThatTheEngineReads) {
  Compilation compilation(StageOf("DATA",
                                  "SERIAL NUMBER IN 1-2, CARD NUMBERS 1,2 IN COLUMN 3,\n"
                                  "D I$A, D I$B, D I$C, D I$D, LIST CSV(H,Q) &$A.BELL.$105-106,\n"
                                  "COUNT $101-102.'One', COUNT 2'Two', PRINT B ALL, PUNCH(L) 2,\n"
                                  "READ REWIND(C), READ NEXT(B) 1, UNLOAD TO 2, ZERO TO FINISH,\n"
                                  "WRITE MARK, WRITE BACK(0) $D.$A.$B, REPLY S$OK.'Sure?',"));
  ASSERT_EQ(compilation.result(), 0) << compilation.Listing();
  const auto code = compilation.Instructions(0);
  // Positions in bits. The four integers take 32 bits each, or two units of 16, which puts $D at
  // 10005 + 3 * 2 = 10011.
  const int a = 10005 * 16;
  const int d = 10011 * 16;
  // The order of this list is not tested. WRITE BACK names $D first, yet its operands start with
  // $A: $A and $B adjoin and merge into one run of 64 bits, $D stays a run of 32, and the 8 in
  // front equals the number of words in the two runs.
  for (const Words& instruction : {
           Instruction(OP_DISPLAY, 1, 0, 7, 0, 1, 1),
           Instruction(OP_SHOWVAR, 2, 1, 0),
           Instruction(OP_BELL, 1),
           Instruction(OP_SHOWLOC, 4, 105, 0, 2, 0),
           Instruction(OP_PRINTREC, 101, 0, 80, 0, 1),
           Instruction(OP_PRINTREC, 201, 0, 80, 0, 1),
           Instruction(OP_PUNCH, 201, 0, 12, 80, 0),
           Instruction(OP_REWIND, 3),
           Instruction(OP_READ, 101, 0, 1, 2, 80, 0, 0, 0, 0, 0),
           Instruction(OP_UNLOADTO, 201, 0),
           Instruction(OP_ZEROTOFIN, 5),
           Instruction(OP_WRITEMARK, 2),
           Instruction(OP_WRITEBACK, 1, 8, a, a >> 16, 64, 0, d, d >> 16, 32, 0),
           // After 4 words for the LIST, and 12 and 72 a column for each COUNT.
           Instruction(OP_DISPLAY, 5 + 12 + 72 * 2 + 12 + 72 * 80, 0, 4, 0, 0, 0),
       }) {
    EXPECT_THAT(code, Contains(instruction));
  }
  // REPLY defines $OK by itself, with a length of 2.
  EXPECT_EQ(compilation.Variable("OK").length, 2);
}

TEST(Statements, ReportFaults) {
  std::string deepBlocks;
  // Built from the inside out. With 17 levels one opening is refused, so one ENDIF has no block
  // left to close, which explains the second diagnostic.
  for (int depth = 0; depth < 17; ++depth)
    deepBlocks = "IF $S/1, THEN,\n" + deepBlocks + "ENDIF,\n";
  std::string manyNames = "IGNORE 100";
  // With the leading 100 this makes 101 names.
  for (int name = 101; name <= 200; ++name) manyNames += '.' + std::to_string(name);

  // Diagnostics are listed in the order in which they are reported. IGNORE lasts until IGNORE OFF,
  // so F=QQQ1 passes the first time and is a fault only the second time.
  ExpectDiagnostics(
      "START DATA," + kVariables,
      {
          {"IF $S/1, IF $S/2,", {NestedConditional}},
          {"IF $S/1, THEN, ELSE, ELSE, ENDIF, ELSE, ENDIF,", std::vector(3, ElseOutOfOrder)},
          {"IF $S/9, THEN, STOP, ELSE, STOP, ENDIF,", {ValueOutOfRange}},
          {deepBlocks, {TooManyNestedBlockIfs, ElseOutOfOrder}},
          {"FILTER $S/1, V $S='a;b;c', FILTER $S/2, FILTER OFF,",
           {NoTextForFilterVariable, NoFlTextForFilterVariable}},
          {"FILTER $S/0, FILTER $I/1, FILTER $S,",
           {ValueOutOfRange, VariableWrongType, ExpectedSlash}},
          {"STOP NOW,", {StatementNotTerminatedProperly}},
          {"LIST 1, SHOW #T, HOLD $S, SELECT ALL, SELECT LEVEL 17,",
           std::vector(5, ParameterError)},
          {"LIST &'a', REPLY $W.'a', ACCEPT $W.'a', GOTO $M(A), SELECT WR $S, PRINT $I,",
           std::vector(6, VariableWrongType)},
          {"HOLD S$A(27).'a', ACCEPT M$B.'a',", {VariableDefinitionTooLong, VariableWrongLength}},
          {"ACCEPT $S.1, COUNT $1,", {TextStringEmptyOrMissing, TextStringEmptyOrMissing}},
          {"READ REWIND, READ(E), PUNCH(M),",
           {FaultyCardFileIdentifier, FaultyCardFileIdentifier, FaultyPunchFileIdentifier}},
          {"UNLOAD TO 0, PRINT 1, SELECT BUFFER 1,", std::vector(3, LocationOutsideBuffer)},
          {"WRITE MARK(10000),", {NumberTooBig}},
          {"WRITE BACK $I.$I, D I$XT, WRITE BACK $XT,", {WriteBackOverlap, VariableWrongType}},
          {"FORMAT=NWBJ, WRITE BACK $I.$I,", {WriteBackOverlap}},
          {"GOTO $S(A,A), @A,", {WrongPositionCount}},
          {"SELECT WR 2,", {FaultyWeightSpecification}},
          {"IGNORE ABCD, IGNORE %AB, IGNORE OFF,", {FaultyFormatOptionName, FaultySpecialTextName}},
          {"IGNORE QQQ, F=QQQ1, IGNORE OFF QQQ, F=QQQ1,", {FaultyFormatOptionName}},
          {manyNames + ',', {TooManyNamesInList}},
      },
      "FINISH DATA,");
  ExpectDiagnostics(StageOf("DATA", kVariables) + "START TABLES,",
                    {{"CP, WRITE, ZERO, READ, ELIST $S, CHECK $S/1, ARRAYTEMP I$A(1), PT #A,",
                      std::vector(8, StatementNotInThisStage)},
                     {"F=WVT, D I$A=1,", {VariableDefinitionInTablesStage}}},
                    "FINISH TABLES,");
}

int Count(std::string_view text, std::string_view part) {
  int count = 0;
  // Moving on by one character lets matches overlap. The searched log lines begin and end with a
  // newline, and two equal lines in a row share one: "\nX\n" is found twice in "\nX\nX\n".
  for (auto at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// FINISH is a position of every stage too.
std::string StageOfPositions(int named, int jumps) {
  std::string statements;
  // The jumps stand ahead of the positions and lead to @P1, so a stage with jumps needs at least
  // one named position.
  for (int jump = 1; jump <= jumps; ++jump) statements += "GOTO @P1,\n";
  for (int position = 1; position <= named; ++position) statements += Format("@P%d,\n", position);
  return StageOf("DATA", statements);
}

TEST(Positions, TellTheLogOnceHowTheyAreKept) {
  struct Case {
    std::string stages;
    std::string_view parameters;
    int inMemory;
    int onDisk;
  };
  // The limits are 1000 positions and 1000 jumps. 999 names and FINISH just fit, while 1000 names
  // or 1001 jumps go to disk. The memory line appears only with INFO, and the last case has two
  // large stages but still expects one disk line.
  const Case cases[] = {
      {StageOfPositions(999, 1000), "", 0, 0},
      {StageOfPositions(999, 1000) + StageOf("TABLES", ""), "INFO", 1, 0},
      {StageOfPositions(1000, 1), "", 0, 1},
      {StageOfPositions(1, 1001), "", 0, 1},
      {StageOfPositions(1000, 1) + StageOf("TABLES", "") + StageOfPositions(1, 1001), "INFO", 1, 1},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(testing::Message() << one.parameters << " " << one.stages.size());
    const Compilation compilation(one.stages, one.parameters);
    ASSERT_EQ(compilation.result(), 0) << compilation.Listing();
    const std::string& log = compilation.job().log();
    EXPECT_EQ(Count(log, "\n  Labels in RAM 20000\n"), one.inMemory);
    EXPECT_EQ(Count(log, "\n= Disk file being used for labels\n"), one.onDisk);
  }
}

TEST(Deck, ChecksOnlyTheFormOfItsStatements) {
  // Names such as #E and T#NONE are defined nowhere and still pass. The seven statements of the
  // second case give one fault each.
  ExpectDiagnostics(
      "START DECK,",
      {
          {"DECK, DK #D='Title', DECK #D(S1).INSERT='x', DECK #D.ARRANGE=(1,2),\n"
           "DECK #D.OPT#E.TEMPLATE='t', SLIDE #S(T#NONE,TCH#1,N'a'C1).LAYOUT=T2C,\n"
           "S #S.TRANSITION=any thing, SH #X(anything).REMOVE,",
           {}},
          {"SLIDE #S.FILENAME='f', DECK #D.CONTENT='c', DECK #D.INSERT='x', SH #X.LAYOUT=T3,\n"
           "DECK D, DECK #D.WIDTH=1, DECK #D(N1),",
           std::vector(7, VariableWrongLength)},
          {"SLIDE #S(N'a'N'b'),", {MoreThanOneValue}},
          {"DECK #D(S1.S2),", {TooManyBranches}},
      },
      "FINISH DECK,");
}

}  // namespace
}  // namespace zq::test
