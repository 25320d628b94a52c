/*
 * Takes the compiler from the end of one statement to the start of the next. rtclass loops until a
 * statement can be compiled or the run stops: it deals with a pending error, places the label that
 * ends a one-statement condition, then reads a keyword and checks it against the stage. Faults met
 * on the way are left in `pendingError` and handled on the next turn of the loop, so the code here
 * does not report them on the spot. Once a statement is accepted, BeginStatement does the
 * bookkeeping that must come before its code.
 */
#include "compiler/classifier.h"

#include <string_view>

#include "compiler/code/emitter.h"
#include "compiler/code/positions.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/work_area.h"
#include "framework/messages/log.h"

namespace zq::compiler {
namespace {

using enum Statement;

// BeginStatement tests this between statements, so a block may exceed it by the length of its last
// statement.
constexpr std::int64_t kMostBlockWords = 10000;

struct Keyword {
  std::string_view word;
  Statement code;
};

// The first that matches wins, so a word stands before any that it begins with.
constexpr Keyword kKeywords[] = {
    {"%", SpecialText},
    {"+MANIPTABLE", ManipTable},
    {"+MT", ManipTable},
    {"+TABULATE", PlusTabulate},
    {"+T", PlusTabulate},
    {"@", Statement::Position},
    {"ACCEPT", Accept},
    {"ARRAYTEMP", ArrayTemp},
    {"A", Accept},
    {"BT", BT},
    {"CARDCHARACTERSBINARY", BinaryRecordLength},
    {"CARDCHARACTERS", RecordLength},
    {"CARDNUMBER", CardNumber},
    {"CHECKPOINT", Checkpoint},
    {"CP", Checkpoint},
    {"CHECK", Check},
    {"CK", Check},
    {"COUNT", Count},
    {"DEFINE", Define},
    {"DECK", Deck},
    {"DK", Deck},
    {"D", Define},
    {"ELIST", EList},
    {"ELSEIF", ElseIf},
    {"ELSE,UNLESS", ElseUnless},
    {"ELSE,UL", ElseUnless},
    {"ELSE", Else},
    {"EL", EList},
    {"ENDIF", EndIf},
    {"ENDUL", EndIf},
    {"ENDUNLESS", EndIf},
    {"FILTER", Filter},
    {"FINISH", Finish},
    {"FL", FL},
    {"FORMAT=", Statement::Format},
    {"F=", Statement::Format},
    {"FT", FT},
    {"GLOBALHT", GlobalHT},
    {"GLOBALBT", GlobalBT},
    {"GLOBALFT", GlobalFT},
    {"GLOBALH", GlobalH},
    {"GLOBALVT", GlobalVT},
    {"GLOBALV", GlobalV},
    {"GLOBALXT", GlobalXT},
    {"GLOBALX", GlobalX},
    {"GLOBALIT", GlobalIT},
    {"GLOBALFL", GlobalFL},
    {"GOTO", GoTo},
    {"GOOUTTO", GoOutTo},
    {"GOBACK", GoBack},
    {"HOLD", Hold},
    {"HT", HT},
    {"H", H},
    {"IF", If},
    {"IGNORE", Ignore},
    {"IT", IT},
    {"LIST", List},
    {"L", List},
    {"MANIPTABLE", ManipTable},
    {"MT", ManipTable},
    {"MAKE", Make},
    {"M", Make},
    {"ORDER", Order},
    {"ORDEFINE", OrDefine},
    {"ORD", OrDefine},
    {"O", OrDefine},
    {"PRESERVE", Preserve},
    {"PRINTTABLE", PrintTable},
    {"PRINT", Print},
    {"PT", PrintTable},
    {"PUNCH", Punch},
    {"READ", Read},
    {"REPLY", Reply},
    {"SELECT", Select},
    {"SERIALIDENTIFIERINCOLUMNS", SerialIdentifier},
    {"SERIALIDENTIFIERIN", SerialIdentifier},
    {"SERIALNUMBERINCOLUMNS", SerialNumber},
    {"SERIALNUMBERIN", SerialNumber},
    {"SERIALNUMBER", SerialNumber},
    {"SHOW", Show},
    {"START", Start},
    {"STOP", Stop},
    {"SH", Shape},
    {"SLIDE", Slide},
    {"S", Slide},
    {"TEMPORARY", Temporary},
    {"TABULATE", Tabulate},
    {"TCH", Tch},
    {"T", Tabulate},
    {"UNLOADTO", UnloadTo},
    {"UNLESS", Unless},
    {"UL", Unless},
    {"VT", VT},
    {"V", V},
    {"WRITE", Write},
    {"WSHEET", WSheet},
    {"XT", XT},
    {"X", X},
    {"ZERO", Zero},
    {"Z", Zero},
};

// Whether every word stands before those that it begins with: behind one of them it would never
// match.
constexpr bool NoWordFollowsOneItBeginsWith() {
  // With CHECK ahead of CHECKPOINT, the longer word would be taken for CHECK and leave POINT
  // behind. A word entered twice fails as well, since it begins with itself.
  for (std::size_t later = 1; later < std::size(kKeywords); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      if (kKeywords[later].word.starts_with(kKeywords[earlier].word)) return false;
    }
  }
  return true;
}
static_assert(NoWordFollowsOneItBeginsWith(), "a keyword stands after one that it begins with");

// The statements that a THEN can complete, and after which a one-statement label has to wait.
bool IsCondition(Statement code) {
  return code == If || code == Unless || code == ElseIf || code == ElseUnless;
}

// Stops behind the comma that ends the statement, or early when the run is stopping, so that a
// script without a further comma cannot hold it here.
void SkipStatement(COMRTI& rt) {
  while (Current(rt) != ',' && !Stopped(rt)) rtgetc(rt);
  rtgetc(rt);
}

// A sound condition takes its THEN itself. After a faulty one the block is still opened, so that
// its ENDIF is not reported too.
void PassStrayThen(COMRTI& rt) {
  if (Current(rt) != ',') {
    Fail(rt, RunMessage::StatementNotTerminatedProperly);
  } else if (!IsCondition(rt.statementCode)) {
    // This also catches a second THEN, because the first one changed the code to Else.
    Fail(rt, RunMessage::ThenWithoutIf);
  } else if ((rt.statementCode != If && rt.statementCode != Unless) || OpenBlockIf(rt) == 0) {
    rt.statementCode = Else;  // A second THEN has no condition to complete.
    rtgetc(rt);
  }
}

// Binary layout must be asked for by the run as well as by the statement. If the run did not, the
// statement is kept as a plain RecordLength with a note in the log, not refused.
Statement WithoutUnaskedBinary(COMRTI& rt, Statement code) {
  if (code != BinaryRecordLength || rt.run.binaryData) return code;
  ZQLog(rt.run, LogLevel::Milestone,
        "You must use RCP BINARYDATA to set binary mode, BINARY ignored on the CARD CHARACTERS "
        "command, ");
  return RecordLength;
}

std::optional<Statement> ReadKeyword(COMRTI& rt) {
  // This word has no row in the table because its code depends on the run's binary setting.
  if (rtkeywd(rt, "RECORDLENGTH")) return rt.run.binaryData ? BinaryRecordLength : RecordLength;
  const char first = Current(rt);
  for (const Keyword& keyword : kKeywords) {
    // Comparing the first character spares a call of rtkeywd for nearly all of the rows.
    if (keyword.word.front() == first && rtkeywd(rt, keyword.word)) {
      return WithoutUnaskedBinary(rt, keyword.code);
    }
  }
  return Refuse(rt, RunMessage::UnrecognisedStatement);
}

// The comparisons rest on the order of the Statement and StageType enumerations, so a value added
// to either must go where these ranges stay right.
bool IsAllowedIn(StageType stage, Statement code) {
  if (stage == StageType::Print) return IsBetween(code, FT, SpecialText) || code >= PrintTable;
  // A table of a stage that is never executed would be printed without its figures.
  return stage < StageType::Print || !DefinesTable(code);
}

// False when what came was not a statement to compile.
bool ReadStatementStart(COMRTI& rt) {
  SkipBlank(rt);
  if (rtkeywd(rt, "THEN")) {
    PassStrayThen(rt);
    return false;
  }
  const std::optional<Statement> code = ReadKeyword(rt);
  if (!code) return false;
  // Set before the stage is checked, so even a statement refused for its stage leaves its own code
  // here.
  rt.statementCode = *code;
  if (!IsAllowedIn(rt.stage.type, *code)) {
    Fail(rt, RunMessage::StatementNotInThisStage);
    return false;
  }
  return true;
}

// These statements can be reached in some way other than from the line above, or close a section,
// so they end the unreachable stretch. The second test reports only codes below HT, and so depends
// on the order of the enumeration too.
void CheckReachable(COMRTI& rt) {
  const Statement code = rt.statementCode;
  if (code == Statement::Position || code == Finish || code == Checkpoint || code == Filter ||
      IsBetween(code, Else, EndIf)) {
    rt.unreachable = false;
  }
  if (rt.unreachable && code < HT && code != Statement::Format && code != Select) {
    rterror(rt, RunMessage::InaccessibleStatement);
  }
}

void BeginStatement(COMRTI& rt) {
  CheckReachable(rt);
  rt.statement = {.start = {rt.reader.line.source, rt.reader.line.sourceLine}};
  const CodeState& code = rt.stage.code;
  // A block is split only here, between two statements, so no statement has its code in two
  // blocks. A blockStart of 0 means that none is open.
  if (code.blockStart != 0 && code.codeWords - code.blockStart > kMostBlockWords) {
    rtblockClose(rt);
    rtblockOpen(rt);
  }
  // Comes after the split, so the new statement's size does not include the words that closed and
  // opened the blocks.
  MarkStatementStart(rt);
}

}  // namespace

void rtclass(COMRTI& rt) {
  // What follows a faulty statement is often the rest of it. A statement refused for its keyword
  // alone was whole, though, and a statement refused in the same way after it is reported too.
  bool reported = false;
  bool refusedWhole = false;
  while (!Stopped(rt)) {
    if (rt.pendingError != RunMessage::None) {
      // The faulty statement may have been the one that led out of the unreachable stretch, so no
      // further complaint is based on it.
      rt.unreachable = false;
      const bool wrongStage = rt.pendingError == RunMessage::StatementNotInThisStage;
      // Two statements in a row that are wrong for the stage are both reported. After an
      // unrecognised keyword, a wrong-stage one is passed over in silence, as it may be part of
      // the same faulty text. `reported` is local, so the next call starts afresh.
      if (!reported || (refusedWhole && wrongStage)) ReportPendingError(rt);
      reported = true;
      refusedWhole = wrongStage;
      rt.pendingError = RunMessage::None;
      rt.pendingNote = {};
      SkipStatement(rt);
    }
    // A condition without THEN governs one statement. While the last code is still the condition
    // itself, that statement is yet to come and the label waits; after an error it is placed at
    // once, so that it does not stay open.
    if (IsPending(rt, Label::OneStatement) && (reported || !IsCondition(rt.statementCode))) {
      rtposiPlace(rt, Label::OneStatement);
      // The condition can jump to the label, so what follows is reachable even after a GOTO in the
      // governed statement.
      rt.unreachable = false;
    }
    if (ReadStatementStart(rt)) {
      BeginStatement(rt);
      break;
    }
  }
  if (Stopped(rt)) rt.statementCode = Finish;
}

}  // namespace zq::compiler
