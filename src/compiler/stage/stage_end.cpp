#include <algorithm>
#include <limits>

#include "compiler/code/emitter.h"
#include "compiler/code/format_settings.h"
#include "compiler/code/positions.h"
#include "compiler/labels/label_writer.h"
#include "compiler/listing/cross_reference.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/stage/stage.h"
#include "compiler/stage/stage_records.h"
#include "compiler/texts/text_check.h"
#include "compiler/work_area.h"
#include "framework/messages/log.h"

namespace zq::compiler {
namespace {

constexpr int kFirstInput = 1;

void CloseFilter(COMRTI& rt) {
  if (IsPending(rt, Label::Filter)) {
    rterror(rt, RunMessage::FilterStillOpen);
    rtposiPlace(rt, Label::Filter);
  }
  // The tables of later stages are not filtered, so they must not say that they are.
  if (rt.texts.filterCode != 0) rt.texts.forTables[TextKind::BT] = {};
  rt.texts.filterCode = 0;
}

// The comma stays current, because it may be the last character of the script.
void ReadFinishStatement(COMRTI& rt) {
  if (rt.stage.type == StageType::None || !rtkeywd(rt, StageName(rt.stage.type))) {
    rterror(rt, RunMessage::StartFinishOutOfOrder);
  } else if (Current(rt) != ',') {
    rterror(rt, RunMessage::StatementNotTerminatedProperly);
  }
  while (Current(rt) != ',' && !Stopped(rt) && !AtLastCharacter(rt)) rtgetc(rt);
}

// A DECK stage is the last one that is compiled, so what follows it would be lost without a word:
// a stage is out of order there, and any other statement is misplaced. Comments may follow.
void RefuseWhatFollowsDeck(COMRTI& rt) {
  if (AtLastCharacter(rt)) return;
  rtgetc(rt);
  ReportMisplaced(rt, LookingAt(rt, "START") ? RunMessage::StartFinishOutOfOrder
                                             : RunMessage::StatementOutOfOrder);
}

// Without a read of its own, a DATA stage runs its statements for ever unless something stops it.
// A READ ends it with the data.
void RefuseEndlessStage(COMRTI& rt) {
  const Stage& stage = rt.stage;
  if (stage.type != StageType::Data || !stage.noRead) return;
  if (stage.readUsed || stage.stopUsed || rt.run.maxRec > 0) return;
  rterror(rt, RunMessage::NoReadStageNeverEnds);
}

void EmitEpilogue(COMRTI& rt) {
  if (rt.stage.type == StageType::Data && !rt.stage.writeUsed) OBJECT(rt, Opcode::OP_WRITE);
  if (rt.stage.type == StageType::Tables) rtblockClose(rt);
  OBJECT(rt, Opcode::OP_END);
}

// The rest of the instruction, its two jump targets, is the zeros of the prologue.
void InsertImplicitRead(COMRTI& rt) {
  const Stage& stage = rt.stage;
  if (stage.type != StageType::Data || stage.readUsed || stage.noRead) return;
  const bool assembled = !stage.layout.cardNumberColumns.empty();
  const std::int32_t width = stage.layout.HasCards() ? rt.run.cardCols : stage.layout.recordColumns;
  PatchCode(rt, 1,
            Pack(assembled ? Opcode::OP_READCARDS : Opcode::OP_READ, Long{1}, ReadKind::Plain,
                 kFirstInput, Long{assembled ? 0 : width}));
}

// Returns the number of texts that its tables lack.
int CompleteExecutedStage(COMRTI& rt, StageHeader& header) {
  InsertImplicitRead(rt);
  ShowStep(rt, "3b");
  ResolvePositionJumps(rt);
  ShowStep(rt, "3c1");
  ResolveLabelJumps(rt);
  ShowStep(rt, "3c2");
  WriteCardTypeMap(rt, header);
  ShowStep(rt, "3d");
  const int missingTexts = rttxchk(rt);
  ShowStep(rt, "3e");
  WriteVariableDirectories(rt, header);
  return missingTexts;
}

// Both files store positions in 32 bits.
void CheckFileSizes(COMRTI& rt) {
  if (std::max(rt.codePos, rt.labels.labelsPos) > std::numeric_limits<std::uint32_t>::max()) {
    rterror(rt, RunMessage::ScriptTooBig);
  }
}

void LogSizes(COMRTI& rt, const StageHeader& header) {
  const auto log = [&](std::string_view label, std::int64_t value) {
    LogLong(rt.run, LogLevel::Info, label, value);
  };
  if (rt.run.info) {
    log("Words per record", header.recordWords);
    if (header.type == StageType::Tables) log("Entries", header.dataVariableCount);
    if (header.type == StageType::Data) {
      log("Entries", header.idfVariableCount);
      log("Words per record", header.idfWords);
      log("Array temp bytes", header.arrayBytes);
    }
    if (header.type <= StageType::Print && header.tablesSoFar > 0)
      log("Tables", header.tablesSoFar);
  }
  const std::int32_t temporaryWords = rt.stage.storage.temporary.LastWordUsed();
  if (temporaryWords != 0) log("Temporary words used", temporaryWords);
}

void SumUpDiagnostics(COMRTI& rt, int missingTexts) {
  const DiagnosticCounts& counts = rt.stage.diagnostics;
  rt.errorsSoFar += counts.errorCount;
  rt.runErrorLevel = std::max(rt.runErrorLevel, counts.level);
  const auto log = [&](std::string_view label, int count) {
    if (count > 0) LogLong(rt.run, LogLevel::Error, label, count);
  };
  log(" Missing text sets", missingTexts);
  log(" Warnings", counts.warningCount);
  log(" Errors so far", rt.errorsSoFar);
}

void CompleteCodeFile(COMRTI& rt) {
  CodeFileHeader& header = rt.codeHeader;
  for (std::size_t i = 0; i < header.stagePos.size(); ++i) {
    std::optional<StageHeader> stage = ReadStageHeader(rt.run, FileUnit::Code, header, i);
    if (!stage) {
      AbortOnDamage(rt, FLNAME(rt.run, FileUnit::Code));
      return;
    }
    stage->tableDirectoryPos = header.tableDirectoryPos;
    RewriteCodeFile(rt, header.stagePos[i], EncodeStageHeader(*stage));
  }
  // Behind everything that the other phases read, so that none of them meets it.
  WriteInputsRecord(rt);
  // The header that declares the compile complete must be the last thing to reach the disk.
  if (FLFLUSH(rt.run, FileUnit::Labels) != 0 || FLFLUSH(rt.run, FileUnit::Code) != 0) return;
  header.errorLevel = rt.runErrorLevel;
  header.minShow = static_cast<std::uint32_t>(rt.run.zqvars.minShow);
  RewriteCodeFile(rt, 1, EncodeCodeFileHeader(header));
}

void CompleteLabelsFile(COMRTI& rt) {
  LabelsFileHeader& header = rt.labels.header;
  rtlrec(rt, kLabelsEndMark);
  header.errorLevel = rt.runErrorLevel;
  header.lastWordPos = static_cast<std::uint32_t>(rt.labels.labelsPos - 2);
  header.formatRecordPos = rt.formats.runWideRecord;
  header.specialTextsPos = rt.labels.specialsDirPos;
  WriteLabelsHeader(rt);
}

}  // namespace

void rtstend(COMRTI& rt) {
  ShowStep(rt, "3a");
  rtposnFinish(rt);
  CloseFilter(rt);
  RefreshRunWideRecord(rt);
  ReadFinishStatement(rt);
  RefuseEndlessStage(rt);
  EmitEpilogue(rt);
  const bool last = rt.stage.type == StageType::Deck || AtLastCharacter(rt);
  if (rt.stage.type == StageType::Deck) RefuseWhatFollowsDeck(rt);
  if (Stopped(rt)) return;
  if (last) ListRemainingLines(rt);

  StageHeader header;
  const int missingTexts = rt.stage.IsExecuted() ? CompleteExecutedStage(rt, header) : 0;
  ShowStep(rt, "3f");
  if (last) WriteTableDirectory(rt);
  ShowStep(rt, "3g");
  CheckFileSizes(rt);
  WriteStageHeader(rt, header);
  LogSizes(rt, header);
  ShowStep(rt, "3h");
  if (rt.run.xref) rtxref(rt);
  ShowStep(rt, "3i");
  SumUpDiagnostics(rt, missingTexts);
  if (Stopped(rt)) return;

  rt.statementCode = last ? Statement::EndOfScript : Statement::Start;
  if (last) {
    rt.runErrorLevel = std::max(rt.runErrorLevel, rt.misplacedLevel);
    ShowStep(rt, "3j");
    CompleteLabelsFile(rt);
    CompleteCodeFile(rt);
  } else {
    rtgetc(rt);
  }
  ShowStep(rt, "3z");
}

}  // namespace zq::compiler
