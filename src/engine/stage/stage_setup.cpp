#include "engine/stage/stage_setup.h"

#include "engine/core/tables_store.h"
#include "engine/data_file/data_file_reader.h"
#include "engine/data_file/data_file_writer.h"
#include "engine/input/input.h"
#include "engine/program/loader.h"
#include "engine/record/counters.h"
#include "engine/record/variables.h"
#include "engine/report/data_report.h"
#include "engine/stage/stage_memory.h"
#include "engine/tables/added_counts.h"
#include "engine/tables/tables_store_file.h"
#include "formats/code/compiled_scripts.h"
#include "formats/code/instruction_set.h"
#include "formats/raw_data/card_codecs.h"
#include "framework/files/internal_files.h"
#include "framework/messages/log.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

int CannotProceed(RunContext& run) {
  ZQLog(run, LogLevel::Error, "Cannot proceed, see .LOG or .LST file for compile errors");
  return -1;
}

int ReportDamage(RunContext& run, FileUnit unit) {
  RunMessageLogText(run, RunMessage::DiskFileError, FLNAME(run, unit));
  return -1;
}

int OpenFiles(COMTXI& tx) {
  RunContext& run = tx.run;
  SetStatusLine(run, 2, "Open files");
  OpenReport(tx);

  if (AttachInternalFile(run, InternalUnit::ICF, FileUnit::Code) != 0) return -1;
  const std::optional<CodeFileHeader> code = ReadCodeFileHeader(run, FileUnit::Code);
  if (!code) return ReportDamage(run, FileUnit::Code);
  if (code->CompileFailed()) return CannotProceed(run);
  tx.compiled.codeHeader = *code;

  if (AttachInternalFile(run, InternalUnit::ILF, FileUnit::Labels) != 0) return -1;
  const std::optional<LabelsFileHeader> labels = ReadLabelsFileHeader(run, FileUnit::Labels);
  if (!labels) return ReportDamage(run, FileUnit::Labels);
  tx.compiled.labelsHeader = *labels;
  return 0;
}

// Whether the sizes that must agree do, and keep to the limits of the language.
bool IsConsistent(const StageHeader& stage) {
  if (stage.type == StageType::Data) {
    return stage.idfWords <= kMaxIdfRecordWords && stage.recordColumns <= kMaxRecordColumns &&
           std::int64_t{stage.temporaryWords} + stage.idfWords == stage.recordWords;
  }
  return stage.type != StageType::None && stage.idfWordsRead <= kMaxIdfRecordWords &&
         stage.idfWordsRead <= stage.recordWords && stage.dataVariableCount <= stage.variableCount;
}

int ReadHeader(COMTXI& tx) {
  const std::optional<StageHeader> header =
      ReadStageHeader(tx.run, FileUnit::Code, tx.compiled.codeHeader, tx.compiled.stageNumber - 1);
  if (!header || !IsConsistent(*header)) {
    RunMessageLogText(tx.run, RunMessage::DiskFileError, ".ICF (stage header)");
    return CannotProceed(tx.run);
  }
  tx.stage.header = *header;
  tx.stage.type = header->type;
  return 0;
}

void AnnounceStage(COMTXI& tx) {
  RunContext& run = tx.run;
  ZQLog(
      run, LogLevel::Milestone,
      Format("Stage %d (%s)", tx.compiled.stageNumber, ToLower(StageName(tx.stage.type)).c_str()));
  if (run.addTab && tx.stage.type == StageType::Manip) {
    RunMessageLog(run, RunMessage::AddtabNotUsedForManipStages);
  }
}

bool IsExecuted(StageType type) {
  return type == StageType::Data || type == StageType::Tables || type == StageType::Manip;
}

// Whether a TABLES stage is still to run after the current one. A stage that cannot be read is left
// to the set-up of its own stage to report.
bool TablesStageFollows(COMTXI& tx) {
  const CompiledFiles& compiled = tx.compiled;
  for (std::size_t index = compiled.stageNumber; index < compiled.codeHeader.stagePos.size();
       ++index) {
    const std::optional<StageHeader> header =
        ReadStageHeader(tx.run, FileUnit::Code, compiled.codeHeader, index);
    if (!header || !IsExecuted(header->type)) return false;
    if (header->type == StageType::Tables) return true;
  }
  return false;
}

// The TABLES stages of a script with a DATA stage, and the export after it, read the records of
// this run alone. When no DATA stage of the run keeps any, the data file of an earlier run would
// stand in for them, so the run stops before it reads any data.
int CheckRecordsAreKept(COMTXI& tx) {
  if (!tx.run.noWrite || tx.idf.beforeRun.known) return 0;
  if (TablesStageFollows(tx)) {
    RunMessageLog(tx.run, RunMessage::NoWriteLeavesNoRecords);
    return -1;
  }
  if (tx.run.runExport) {
    RunMessageLog(tx.run, RunMessage::NoWriteLeavesNoRecordsToExport);
    return -1;
  }
  return 0;
}

// The DATA stages among those that the run executes, which come one after another from the first.
// A stage that cannot be read ends them; its own set-up reports it.
std::vector<DataStage> DataStagesToRun(COMTXI& tx) {
  const CompiledFiles& compiled = tx.compiled;
  std::vector<DataStage> stages;
  for (std::size_t index = 0; index < compiled.codeHeader.stagePos.size(); ++index) {
    const std::optional<StageHeader> header =
        ReadStageHeader(tx.run, FileUnit::Code, compiled.codeHeader, index);
    if (!header || !IsConsistent(*header) || !IsExecuted(header->type)) break;
    if (header->type == StageType::Data) stages.push_back({.number = index + 1, .header = *header});
  }
  return stages;
}

// A DATA stage goes through its statements until a read finds no more data, a STOP ends it, or
// MAXREC does.
bool CanEnd(std::span<const std::uint16_t> code) {
  for (std::size_t at = 0; at < code.size();) {
    const std::span<const std::uint16_t> instruction = code.subspan(at);
    const std::size_t length = InstructionLength(instruction);
    if (length == 0) return true;  // Left to the stage that runs it.
    switch (static_cast<Opcode>(instruction[0])) {
      case Opcode::OP_READ:
      case Opcode::OP_READCARDS:
      case Opcode::OP_REWIND:
      case Opcode::OP_STOP:
        return true;
      default:
        at += length;
    }
  }
  return false;
}

// The MAXREC of the compile may have let a stage without a read or a STOP through, and a later run
// without MAXREC would never end it.
int CheckDataStagesEnd(COMTXI& tx, const std::vector<DataStage>& stages) {
  if (tx.run.maxRec > 0) return 0;
  for (const DataStage& stage : stages) {
    const std::optional<std::vector<std::uint16_t>> code =
        ReadStageCode(tx.run, FileUnit::Code, stage.header);
    if (!code || CanEnd(*code)) continue;
    RunMessageLog(tx.run, RunMessage::NoReadStageNeverEnds);
    return -1;
  }
  return 0;
}

// Every check that could refuse the run a file of an earlier run, which it extends or takes tables
// from, is made before the run writes any file: a refused run leaves them all as they were. So is
// the check that every DATA stage can end.
int CheckFilesOfEarlierRuns(COMTXI& tx) {
  std::vector<std::string> otherScripts = tx.run.idfName;
  if (!tx.run.itfName.empty()) otherScripts.push_back(tx.run.itfName);
  if (CheckScriptsCompiled(tx.run, otherScripts, FileUnit::IdfRunCode) != 0) return -1;
  if (CheckCountsCanBeAdded(tx.run, tx.compiled) != 0) return -1;
  const std::vector<DataStage> dataStages = DataStagesToRun(tx);
  if (CheckDataStagesEnd(tx, dataStages) != 0) return -1;
  if (CheckDataFileToExtend(tx, dataStages) != 0) return -1;
  return CheckTablesOfEarlierRuns(tx);
}

int PrepareDataFile(COMTXI& tx) {
  RunContext& run = tx.run;
  if (tx.stage.type == StageType::Data) {
    if (!run.noWrite) {
      if (PrepareWriteBack(tx) != 0) return CannotProceed(run);
      if (OpenDataFileToWrite(tx) != 0) return -1;
    }
    return CheckRecordsAreKept(tx);
  }
  if (tx.stage.type != StageType::Tables) return 0;
  if (CheckDataFilesToRead(tx) != 0) return -1;
  if (run.noLoop) ZQLog(run, LogLevel::Milestone, "using NOLOOP");
  tx.control.loopsBlocks = !run.noLoop;
  return 0;
}

int ReadVariables(COMTXI& tx) {
  RunContext& run = tx.run;
  Stage& stage = tx.stage;
  if (run.info) {
    if (stage.type == StageType::Tables)
      LogLong(run, LogLevel::Info, "Entries from IDF", stage.header.dataVariableCount);
    LogLong(run, LogLevel::Info, "Entries in stage", stage.header.variableCount);
  }
  auto variables = ReadStageVariables(run, FileUnit::Code, tx.compiled.codeHeader, stage.header);
  if (!variables) return ReportDamage(run, FileUnit::Code);
  stage.variables = std::move(*variables);
  for (const VarDirEntry& variable : stage.variables) {
    const StorageKind kind = StorageKindOf(variable);
    if (kind == StorageKind::None) continue;
    if (!LiesWithinRecord(variable, stage.header.recordWords))
      return ReportDamage(run, FileUnit::Code);
    if (kind == StorageKind::Int32 || kind == StorageKind::Int64)
      stage.integers[variable.recordWord] = &variable;
  }
  MatchBuiltInVariables(tx);
  return 0;
}

int ReadCode(COMTXI& tx) {
  SetStatusLine(tx.run, 2, "Get code");
  std::optional<std::vector<std::uint16_t>> code =
      ReadStageCode(tx.run, FileUnit::Code, tx.stage.header);
  return code ? LoadProgram(tx, std::move(*code)) : ReportDamage(tx.run, FileUnit::Code);
}

int PrepareStage(COMTXI& tx) {
  RunContext& run = tx.run;
  AnnounceStage(tx);
  if (PrepareDataFile(tx) != 0 || ReadVariables(tx) != 0 || PrepareTablesStore(tx) != 0) return -1;
  SetStatusLine(run, 2, "Set up arrays");
  if (AllocateStageMemory(tx) != 0) return -1;

  SetStatusLine(run, 2, "Prepare stage");
  if (run.info && tx.stage.header.preserveTemporary)
    ZQLog(run, LogLevel::Info, "Preserve temporary");
  ResetReportForStage(tx);
  if (TX_PrepareInput(tx) != 0) return -1;
  return ReadCode(tx);
}

}  // namespace

SetupResult TX_SetupStage(COMTXI& tx) {
  tx.run.opt = tx.savedOptions;
  const std::size_t number = ++tx.compiled.stageNumber;
  if (number == 1 && OpenFiles(tx) != 0) return SetupResult::Failed;
  if (number > tx.compiled.codeHeader.stagePos.size()) return SetupResult::NoMoreStages;
  if (ReadHeader(tx) != 0) return SetupResult::Failed;
  if (!IsExecuted(tx.stage.type)) return SetupResult::NoMoreStages;
  if (number == 1 && CheckFilesOfEarlierRuns(tx) != 0) return SetupResult::Failed;
  return PrepareStage(tx) == 0 ? SetupResult::Ready : SetupResult::Failed;
}

void FreeStage(COMTXI& tx) {
  tx.stage = {};
  tx.errors = {};
  tx.program = {};
  tx.shortcuts = {};
  tx.control = {};
  tx.reg = {};
  tx.condition = {};
  tx.arith = {};
  tx.lists = {};
  tx.records = {};
  tx.raw = {};
  tx.current = {};
  tx.preserved = {};
  tx.manip = {};
  tx.idf = {.version = tx.idf.version, .beforeRun = tx.idf.beforeRun};
}

}  // namespace zq::engine
