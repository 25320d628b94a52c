#include "compiler/stage/take_over.h"

#include <algorithm>
#include <span>

#include "compiler/code/format_settings.h"
#include "compiler/directory/tables.h"
#include "compiler/directory/variables.h"
#include "compiler/labels/label_writer.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/stage/stage.h"
#include "compiler/work_area.h"
#include "framework/files/internal_files.h"
#include "framework/messages/log.h"
#include "platform/file_system.h"

namespace zq::compiler {
namespace {

// A TABLES stage's own variables start this far behind the words of the data record.
constexpr std::int32_t kWordsAfterDataRecord = 5;
constexpr std::uint32_t kMostDataRecordWords = 1U << 24;
constexpr FilePosition kCopyWords = 2048;

// An internal file of an earlier run, open for as long as this lives.
class EarlierFile {
 public:
  EarlierFile(COMRTI& rt, FileUnit unit) : rt_(rt), unit_(unit) {}
  ~EarlierFile() { FLCLOSE(rt_.run, unit_); }
  EarlierFile(const EarlierFile&) = delete;
  EarlierFile& operator=(const EarlierFile&) = delete;

  [[nodiscard]] int Open(std::string_view scriptName, InternalUnit kind) {
    const std::string path = FindInternalFile(rt_.run, scriptName, kind);
    if (!OwnFileExists(path)) return AbortOnDamage(rt_, path);
    return FLOPEN(rt_.run, unit_, path) == 0 ? 0 : Abort(rt_.run);
  }

 private:
  COMRTI& rt_;
  FileUnit unit_;
};

int Damaged(COMRTI& rt, FileUnit unit) { return AbortOnDamage(rt, FLNAME(rt.run, unit)); }

// The diagnostic alone would not say which of the scripts named it is.
void LogFaultyScript(COMRTI& rt, FileUnit unit) {
  ZQLogUtf8(rt.run, LogLevel::Error, FLNAME(rt.run, unit));
}

// A level that a damaged file gives may be any number.
void InheritErrorLevel(COMRTI& rt, Severity level) {
  rt.runErrorLevel = std::max(rt.runErrorLevel, std::min(level, Severity::Abort));
}

// `compileLevel` is that of the whole compile that wrote an earlier run's file. Should that compile
// have failed in a later stage, it has still replaced the layout of the records, while the internal
// data file holds those of the run before it.
int ReadDataStage(COMRTI& rt, FileUnit unit, const CodeFileHeader& header, Severity compileLevel) {
  ShowStep(rt, "2b1");
  const std::optional<StageHeader> data = ReadDataFileStage(rt.run, unit, header);
  if (!data) return Damaged(rt, unit);
  if (data->type != StageType::Data) {
    rterror(rt, RunMessage::NoDataStageFoundOnIdf);
    return -1;
  }
  InheritErrorLevel(rt, std::max(data->errorLevel, compileLevel));
  if (rt.runErrorLevel >= Severity::Error) {
    if (unit != FileUnit::Code) LogFaultyScript(rt, unit);
    rterror(rt, RunMessage::PreviousStageHasErrors);
    rt.runErrorLevel = Severity::Abort;
  }

  ShowStep(rt, "2b2");
  const auto entries = rtvdread(rt.run, unit, header, *data);
  if (!entries || data->idfWords > kMostDataRecordWords) return Damaged(rt, unit);
  rt.stage.idfWords = static_cast<std::int32_t>(data->idfWords);
  rt.stage.storage.record.word = rt.stage.idfWords + kWordsAfterDataRecord;
  for (const VarDirEntry& entry : *entries) {
    Variable variable{entry};
    if (rtvarf(rt, variable, Use::Update) != 0) return -1;
  }
  rt.stage.variablesTakenOver = static_cast<int>(entries->size());
  return 0;
}

int CopyLabels(COMRTI& rt, FileUnit unit, FilePosition lastWord) {
  for (FilePosition from = kCompiledBodyStart; from <= lastWord; from += 2 * kCopyWords) {
    const FilePosition count = std::min(kCopyWords, (lastWord - from) / 2 + 1);
    const std::optional<Words> words = ReadStoredWords(rt.run, unit, from, count);
    if (!words) return Damaged(rt, unit);
    rtlrec(rt, *words);
  }
  return 0;
}

int TakeOverOptions(COMRTI& rt, FileUnit unit, std::uint32_t record, std::uint32_t shift) {
  if (record == 0) return 0;
  const std::optional<OptionPairs> pairs = ReadFormatRecord(rt.run, unit, record);
  if (!pairs) return AbortOnDamage(rt, "formats");
  for (const OptionPair pair : *pairs) rt.run.opt.Set(pair);
  rt.formats.runWideRecord = record + shift;
  return 0;
}

// How far the next labels to be copied will move.
std::uint32_t LabelsShift(const COMRTI& rt) {
  return static_cast<std::uint32_t>(rt.labels.labelsPos - kCompiledBodyStart);
}

enum class Options { Take, Leave };

// Appends all of that run's labels, and makes its special texts this run's.
int TakeOverLabels(COMRTI& rt, std::string_view scriptName, FileUnit unit, Options options) {
  EarlierFile file(rt, unit);
  if (file.Open(scriptName, InternalUnit::ILF) != 0) return -1;
  const std::optional<LabelsFileHeader> header = ReadLabelsFileHeader(rt.run, unit);
  const auto specials =
      header ? ReadSpecialTexts(rt.run, unit, header->specialTextsPos) : std::nullopt;
  if (!specials) return Damaged(rt, unit);

  const std::uint32_t shift = LabelsShift(rt);
  if (options == Options::Take && TakeOverOptions(rt, unit, header->formatRecordPos, shift) != 0) {
    return -1;
  }
  rt.labels.specialPos = *specials;
  for (std::uint32_t& position : rt.labels.specialPos.positions) {
    if (position != 0) position += shift;
  }
  return CopyLabels(rt, unit, header->lastWordPos);
}

bool IsSound(const TableDirEntry& table) {
  const bool knownKind = table.kind == TableKind::Counts || table.kind == TableKind::Statistics ||
                         IsValueTable(table.kind);
  return knownKind && IsValid(table.cellKind) && table.rows > 0 && table.columns > 0 &&
         table.sigColumns < table.columns;
}

int TakeOverTables(COMRTI& rt, std::uint32_t labelsShift) {
  constexpr FileUnit kUnit = FileUnit::ItfRunCode;
  EarlierFile file(rt, kUnit);
  if (file.Open(rt.run.itfName, InternalUnit::ICF) != 0) return -1;
  const std::optional<CodeFileHeader> header = ReadCodeFileHeader(rt.run, kUnit);
  const auto last =
      header ? ReadStageHeader(rt.run, kUnit, *header, header->stagePos.size() - 1) : std::nullopt;
  if (!last) return Damaged(rt, kUnit);

  InheritErrorLevel(rt, std::max(last->errorLevel, header->errorLevel));
  if (rt.runErrorLevel >= Severity::Error || last->tablesSoFar == 0) {
    rterror(rt, rt.runErrorLevel >= Severity::Error ? RunMessage::ItfContainsErrors
                                                    : RunMessage::NoTablesFoundOnItf);
    return Abort(rt.run);
  }
  auto tables = ReadTableDirectory(rt.run, kUnit, last->tableDirectoryPos, last->tablesSoFar);
  if (!tables || !std::ranges::all_of(*tables, IsSound)) return Damaged(rt, kUnit);
  rt.tables.countSpace = std::int64_t{last->tableDataEnd} + 2;
  for (TableDirEntry& table : *tables) {
    table.labelsBase += labelsShift;
    table.stage = 0;
    if (TakeOverTable(rt, table) != 0) return -1;
  }
  return 0;
}

// The other waves of a list are read through the first one's layout, but each must have compiled
// cleanly too, for the same reason as the first. A wave whose code file is not there is left to the
// checks of its data file.
int CheckLaterWaves(COMRTI& rt) {
  constexpr FileUnit kUnit = FileUnit::IdfRunCode;
  for (const std::string& name : std::span(rt.run.idfName).subspan(1)) {
    if (!OwnFileExists(FindInternalFile(rt.run, name, InternalUnit::ICF))) continue;
    EarlierFile file(rt, kUnit);
    if (file.Open(name, InternalUnit::ICF) != 0) return -1;
    const std::optional<CodeFileHeader> header = ReadCodeFileHeader(rt.run, kUnit);
    if (!header) return Damaged(rt, kUnit);
    if (header->CompileFailed()) {
      LogFaultyScript(rt, kUnit);
      rterror(rt, RunMessage::PreviousStageHasErrors);
      rt.runErrorLevel = Severity::Abort;
      return 0;
    }
  }
  return 0;
}

}  // namespace

int TakeOverVariables(COMRTI& rt) {
  // This run's own compile has not ended yet.
  if (rt.run.idfName.empty()) {
    return ReadDataStage(rt, FileUnit::Code, rt.codeHeader, Severity::None);
  }
  constexpr FileUnit kUnit = FileUnit::IdfRunCode;
  {
    EarlierFile file(rt, kUnit);
    if (file.Open(rt.run.idfName.front(), InternalUnit::ICF) != 0) return -1;
    const std::optional<CodeFileHeader> header = ReadCodeFileHeader(rt.run, kUnit);
    if (!header) return Damaged(rt, kUnit);
    if (ReadDataStage(rt, kUnit, *header, header->errorLevel) != 0) return -1;
  }
  return CheckLaterWaves(rt);
}

int TakeOverEarlierRuns(COMRTI& rt) {
  const RunContext& run = rt.run;
  const bool withTables = !run.itfName.empty();
  // The variables' texts come first, where their positions need no shift.
  if (!run.idfName.empty() && TakeOverLabels(rt, run.idfName.front(), FileUnit::IdfRunLabels,
                                             withTables ? Options::Leave : Options::Take) != 0) {
    return -1;
  }
  const std::uint32_t shift = LabelsShift(rt);
  if (withTables && (TakeOverLabels(rt, run.itfName, FileUnit::ItfRunLabels, Options::Take) != 0 ||
                     TakeOverTables(rt, shift) != 0)) {
    return -1;
  }
  WriteSpecialTexts(rt);
  return 0;
}

}  // namespace zq::compiler
