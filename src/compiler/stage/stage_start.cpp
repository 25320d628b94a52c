#include <algorithm>
#include <string>
#include <utility>

#include "compiler/classifier.h"
#include "compiler/code/emitter.h"
#include "compiler/code/format_settings.h"
#include "compiler/directory/variables.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/stage/data_layout.h"
#include "compiler/stage/stage.h"
#include "compiler/stage/take_over.h"
#include "compiler/work_area.h"
#include "framework/messages/log.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

constexpr int kProgressStatusLine = 2;

constexpr StageType kStageTypes[] = {StageType::Data,  StageType::Tables, StageType::Manip,
                                     StageType::Print, StageType::Sheets, StageType::Deck};

bool AtStageName(COMRTI& rt) {
  return std::ranges::any_of(kStageTypes,
                             [&](StageType type) { return LookingAt(rt, StageName(type)); });
}

// Moves to the comma that ends the statement. A comma within a quoted text is part of the text,
// and so is a character after a backquote there. False when the script ends first.
bool ReachStatementEnd(COMRTI& rt) {
  char openQuote = '\0';
  bool protectedCharacter = false;
  for (;; rtgetc(rt)) {
    if (Stopped(rt) || AtLastCharacter(rt)) return false;
    const char c = Raw(rt);
    if (std::exchange(protectedCharacter, false)) continue;
    if (openQuote == '\0') {
      if (c == ',') return true;
      if (AtQuote(rt)) openQuote = c;
    } else if (c == kBackquote) {
      protectedCharacter = true;
    } else if (c == openQuote) {
      openQuote = '\0';  // A doubled quote closes the text and opens it again.
    }
  }
}

// What stands where a START should is one error. A stage name is taken as a stage whose START is
// missing; anything else is passed over, a statement at a time, up to the next START, which it
// consumes. False when the script ends first.
bool PassMisplacedStatements(COMRTI& rt) {
  ReportMisplaced(rt, RunMessage::StatementOutOfOrder);
  if (AtStageName(rt)) return true;
  do {
    if (!ReachStatementEnd(rt)) return false;
    rtgetc(rt);
  } while (!rtkeywd(rt, "START"));
  return true;
}

// A fault in it is left pending, for the classifier. False when no stage follows.
bool ReadStartStatement(COMRTI& rt) {
  if (!rtkeywd(rt, "START") && !PassMisplacedStatements(rt)) return false;
  for (const StageType type : kStageTypes) {
    if (!rtkeywd(rt, StageName(type))) continue;
    rt.stage.type = type;
    rt.stage.noRead = type == StageType::Data && rtkeywd(rt, "(NOREAD)");
    if (!rtaccept(rt, ',')) Fail(rt, RunMessage::StatementNotTerminatedProperly);
    return true;
  }
  Fail(rt, RunMessage::UnrecognisedStatement);
  return true;
}

// The compile still fails for what was passed over, though no stage counts it.
void EndWithoutStage(COMRTI& rt) {
  const DiagnosticCounts& counts = rt.stage.diagnostics;
  rt.errorsSoFar += counts.errorCount;
  rt.runErrorLevel = std::max({rt.runErrorLevel, counts.level, rt.misplacedLevel});
  ListRemainingLines(rt);
  rt.statementCode = Statement::EndOfScript;
}

// Execution ends at the first stage that only describes output, so the tables of a stage behind it
// would be printed without having been counted.
void CheckStageOrder(COMRTI& rt, StageType previous) {
  if (previous >= StageType::Print && rt.stage.IsExecuted()) {
    rterror(rt, RunMessage::StartFinishOutOfOrder);
  }
}

int ReserveStageHeader(COMRTI& rt) {
  ++rt.stageNumber;
  ZQLog(rt.run, LogLevel::Milestone,
        Format("Stage %d (%s)", rt.stageNumber, ToLower(StageName(rt.stage.type)).c_str()));
  if (rt.codeHeader.stagePos.size() == kMaxStages) {
    rterror(rt, RunMessage::TooManyStagesSpecified);
    return -1;
  }
  rt.stage.headerPosition = rt.codePos;
  rt.codeHeader.stagePos.push_back(static_cast<std::uint32_t>(rt.codePos));
  AppendToCodeFile(rt, StoredBytes<kStageHeaderBytes>{});
  rt.stage.code.base = rt.codePos;
  return 0;
}

// Record words mean something only within their stage. A stage without records keeps the variables
// of the one before it, for their texts.
int SetUpVariables(COMRTI& rt) {
  if (!rt.stage.IsExecuted()) return 0;
  ClearVariables(rt.variables);
  return rt.stage.type == StageType::Tables ? TakeOverVariables(rt) : 0;
}

void EmitPrologue(COMRTI& rt) {
  if (rt.stage.type == StageType::Data) {
    for (std::size_t i = 0; i < kImplicitReadWords; ++i) OBJECT(rt, Opcode::OP_NOP);
  }
  if (rt.stage.type == StageType::Tables) {
    rtblockOpen(rt);
  } else if (rt.stage.IsExecuted()) {
    rtfmtem(rt);
  }
}

}  // namespace

void ReportMisplaced(COMRTI& rt, RunMessage diagnostic) {
  Severity& stageLevel = rt.stage.diagnostics.level;
  const Severity before = stageLevel;
  rterror(rt, diagnostic);
  rt.misplacedLevel = std::max(rt.misplacedLevel, std::exchange(stageLevel, before));
}

void ShowStep(COMRTI& rt, std::string_view step) {
  SetStatusLine(rt.run, kProgressStatusLine, "Part " + std::string(step));
}

void rtstage(COMRTI& rt) {
  ShowStep(rt, "2a");
  const StageType previous = std::exchange(rt.stage, {}).type;
  rt.texts.current = {};
  rt.statementCode = Statement::Start;
  if (!ReadStartStatement(rt)) return EndWithoutStage(rt);
  CheckStageOrder(rt, previous);
  if (Stopped(rt) || ReserveStageHeader(rt) != 0) return;
  ShowStep(rt, "2b");
  if (SetUpVariables(rt) != 0) return;
  if (rt.stageNumber == 1) {
    ShowStep(rt, "2c");
    if (TakeOverEarlierRuns(rt) != 0) return;
  }
  rt.stage.tableDataStart = rt.tables.countSpace;
  rt.stage.tablesBefore = static_cast<int>(rt.tables.entries.size());
  EmitPrologue(rt);
  ShowStep(rt, "2d");
  if (rt.stage.type == StageType::Data || rt.stage.type == StageType::None) {
    CompileDataHeader(rt);
  } else {
    rtclass(rt);
  }
}

int RequireDataStage(COMRTI& rt) {
  return rt.stage.type == StageType::Data ? 0 : Fail(rt, RunMessage::StatementNotInThisStage);
}

}  // namespace zq::compiler
