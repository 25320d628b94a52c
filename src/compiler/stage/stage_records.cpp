/*
 * Writes what a finished stage leaves in the code file besides its code: the card map, the
 * variable directories, the table directory, the list of input files and the stage's header. Each
 * section notes the current end of the file as its position and is then appended, so the position
 * must be taken first. The sections of a stage have to be written before its header, which records
 * where the stage ends and is put into the place kept for it. What concerns the whole file goes
 * into the code file's header instead, which is only filled in here and written elsewhere.
 */
#include "compiler/stage/stage_records.h"

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/code/emitter.h"
#include "compiler/work_area.h"
#include "framework/files/paths.h"
#include "platform/file_system.h"

namespace zq::compiler {
namespace {

// Sizes and positions have been kept within their fields where they grew.
std::uint32_t U32(std::int64_t value) { return static_cast<std::uint32_t>(value); }
// A value too large for the field would lose its high bits silently: 65537 would become 1.
std::uint16_t U16(std::int64_t value) { return static_cast<std::uint16_t>(value); }

// Appends the bytes as whole words.
void AppendPadded(COMRTI& rt, std::string bytes, char padding) {
  // A word has two bytes, so three bytes are followed by one of padding. The byte counts in the
  // headers are taken from the unpadded text.
  if (bytes.size() % 2 != 0) bytes += padding;
  AppendToCodeFile(rt, BytesOf(bytes));
}

// Must run before any variable record is written, because the form it returns decides how those
// records carry their names.
NameForm WriteNameList(COMRTI& rt, StageHeader& header) {
  VariableDirectory& directory = rt.variables;
  // One name that is too long to stand inline puts all names in the list, and a flag that is
  // already set stays set.
  directory.longNames |= std::ranges::any_of(directory.entries, [](const Variable& variable) {
    return variable.name.size() > kMaxInlineNameBytes;
  });
  if (directory.longNames) {
    header.nameListPos = U32(rt.codePos);
    header.nameListBytes = U32(std::ssize(directory.names.bytes));
  }
  AppendPadded(rt, directory.names.bytes, '\0');
  return directory.longNames ? NameForm::Listed : NameForm::Inline;
}

// The record of the internal data file has no temporary words. Returns the variables written.
int WriteStoredVariables(COMRTI& rt, NameForm form) {
  int count = 0;
  // Works on a copy, so the shift below does not reach the directory itself.
  for (Variable variable : rt.variables.entries) {
    if (variable.varClass != VarClass::Record) continue;
    // With 10000 temporary words, record word 10001 becomes word 1 of the internal data file. A
    // variable without a record word is not shifted.
    if (variable.recordWord > 0) variable.recordWord -= rt.stage.storage.temporaryLimit;
    AppendToCodeFile(rt, EncodeVariableRecord(variable, form));
    ++count;
  }
  return count;
}

void DescribeRawRecord(const DataLayout& layout, StageHeader& header) {
  header.recordMode = layout.mode;
  header.recordColumns = U32(layout.recordColumns);
  header.preserveTemporary = layout.preserveTemporary;
  const auto serialCount = std::ssize(layout.serialColumns);
  // The sign carries the kind of serial: eight columns are stored as 8 for a number and as -8 for
  // an identifier.
  header.serialCount =
      static_cast<std::int16_t>(layout.serialIdentifier ? -serialCount : serialCount);
  // Nothing is checked against the size of the header's array here; the limits that ReadColumns
  // applied keep both column lists within bounds.
  std::ranges::transform(layout.serialColumns, header.serialColumns.begin(), U16);
  header.cardNumberCount = U16(std::ssize(layout.cardNumberColumns));
  std::ranges::transform(layout.cardNumberColumns, header.cardNumberColumns.begin(), U16);
}

void DescribeStorage(const Stage& stage, StageHeader& header) {
  header.recordWords = U32(stage.storage.record.LastWordUsed());
  header.countAndListWords = U32(stage.countListPosition);
  header.manipBytes = U32(stage.manipWorkBytes);
  header.arrayBytes = U32(stage.arrayTempBytes);
  header.writeMarkLevel = U16(stage.writeMarkLevel);
  header.writeBackLevel = U16(stage.writeBackLevel);
  if (stage.type == StageType::Data) {
    header.temporaryWords = U32(stage.storage.temporaryLimit);
    // Needs the two fields above it: if the last record word is 10025 and 10000 words are
    // temporary, 25 go to the internal data file.
    header.idfWords = header.recordWords - header.temporaryWords;
    DescribeRawRecord(stage.layout, header);
  } else if (stage.type == StageType::Tables) {
    header.idfWordsRead = U32(stage.idfWords);
    header.dataVariableCount = U16(stage.variablesTakenOver);
    header.blockSpace = U32(kBlockSpace);
  }
}

void DescribeTables(const COMRTI& rt, StageHeader& header) {
  header.tablesSoFar = U16(std::ssize(rt.tables.entries));
  header.tablesBefore = U16(rt.stage.tablesBefore);
  header.tableDataEnd = U32(rt.tables.countSpace - 2);
  if (rt.tables.takenOver > 0) header.tableDataStart = U32(rt.stage.tableDataStart);
  header.changesTlt = rt.stage.formats.changedTlt;
}

}  // namespace

void WriteCardTypeMap(COMRTI& rt, StageHeader& header) {
  std::string map;
  // One byte per card, starting with card 1. Gaps in the numbering are present as None, so a
  // card's place in the map gives its number.
  for (const CardType type : rt.stage.layout.cardTypes) map += static_cast<char>(type);
  if (map.empty()) return;
  header.cardMapPos = U32(rt.codePos);
  header.cardMapBytes = U16(std::ssize(map));
  // Padding with None makes the extra byte read like a card that was not defined.
  AppendPadded(rt, map, static_cast<char>(CardType::None));
}

void WriteVariableDirectories(COMRTI& rt, StageHeader& header) {
  if (rt.variables.entries.empty()) return;
  const NameForm form = WriteNameList(rt, header);
  const bool data = rt.stage.type == StageType::Data;
  header.variableCount = U16(std::ssize(rt.variables.entries));
  header.variableDirectoryPos = U32(rt.codePos);
  if (data) {
    rt.codeHeader.nameListPos = header.nameListPos;
    rt.codeHeader.nameListBytes = header.nameListBytes;
    for (const Variable& variable : rt.variables.entries) {
      AppendToCodeFile(rt, EncodeVariableRecord(variable, form));
    }
  }
  // Outside a DATA stage no full directory has been written, so this position equals
  // variableDirectoryPos and the one set of records serves as both.
  header.idfDirectoryPos = U32(rt.codePos);
  const int stored = WriteStoredVariables(rt, form);
  if (data) header.idfVariableCount = U16(stored);
}

// The position goes into the code file's header, from which CompleteCodeFile copies it into each
// stage's header, including those written before the directory existed.
void WriteTableDirectory(COMRTI& rt) {
  if (rt.tables.entries.empty()) return;
  rt.codeHeader.tableDirectoryPos = U32(rt.codePos);
  rt.codeHeader.tableCount = U16(std::ssize(rt.tables.entries));
  rt.codeHeader.itfTableCount = U16(rt.tables.takenOver);
  for (const TableDirEntry& table : rt.tables.entries)
    AppendToCodeFile(rt, EncodeTableEntry(table));
}

void WriteInputsRecord(COMRTI& rt) {
  const RunContext& run = rt.run;
  std::vector<std::string> paths;
  const auto record = [&](const std::string& file) {
    if (file.empty()) return;
    std::string path = RecordedInputPath(file, run.zqvars.scriptFolder);
    // Duplicates are sought in the form that is recorded, so two spellings that yield the same
    // path are listed once, in the place of the first.
    if (std::ranges::find(paths, path) == paths.end()) paths.push_back(std::move(path));
  };
  std::ranges::for_each(run.protectedFiles, record);
  // The raw data that the run goes on to read through this code.
  for (const DataInput& input : run.dataInputs) {
    record(input.listPath);
    std::ranges::for_each(input.files, record);
  }
  rt.codeHeader.inputsPos = U32(rt.codePos);
  rt.codeHeader.inputCount = U32(std::ssize(paths));
  AppendToCodeFile(rt, EncodeInputsRecord(paths));
}

void WriteStageHeader(COMRTI& rt, StageHeader& header) {
  const Stage& stage = rt.stage;
  header.type = stage.type;
  header.version = rt.codeHeader.version;
  header.errorLevel = stage.diagnostics.level;
  header.codeBase = U32(stage.code.base);
  header.codeWordsPlusTwo = U32(stage.code.codeWords + 1);
  if (stage.IsExecuted()) header.largestStatement = U32(stage.code.largestStatement);
  // Positions count bytes from 1 and codePos is the next free one: at 101, the last word begins at
  // 99. Anything of this stage appended later would lie beyond the recorded end.
  header.lastWordPos = U32(rt.codePos - 2);
  DescribeStorage(stage, header);
  DescribeTables(rt, header);
  RewriteCodeFile(rt, stage.headerPosition, EncodeStageHeader(header));
}

}  // namespace zq::compiler
