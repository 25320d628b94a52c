/*
 * Opens the internal files that an export reads, checks that they belong together, walks the data
 * records and copies the files. OpenSurvey fills `ex.survey` in a fixed order: the variables,
 * their layout and the record size come from the code file first, because the data header is then
 * checked against them. ForEachRecord and CopyInternalFiles read through the handles that
 * OpenSurvey leaves open, so both belong between it and CloseSurvey. A failure travels up as -1 or
 * as an empty optional, and callers only pass it on.
 */
#include "export/survey.h"

#include <limits>

#include "export/output_file.h"
#include "framework/files/internal_files.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/text/run_text.h"

namespace zq::exporter {
namespace {

constexpr InternalUnit kSurveyUnits[] = {InternalUnit::ICF, InternalUnit::ILF, InternalUnit::IDF};
constexpr std::size_t kCopyBlockBytes = 256 * 1024;

// Returns -1 so that a caller can report and fail in one statement, as ReportUnreadable and
// ReportDamaged do too.
int ReportOnScript(RunContext& run, Message message) {
  ReportMessageWithPath(run, message, run.scriptPath);
  return -1;
}

int ReportUnreadable(RunContext& run, InternalUnit unit) {
  ReportFileMessage(run, Message::UnableToRead, run.zqvars.internalFiles[unit].name);
  return -1;
}

// A failure of the disk has been reported already, and has stopped the run.
int ReportDamaged(RunContext& run, InternalUnit unit) {
  if (Stopped(run)) return -1;
  // Set before the report is made, since a file that is merely too short leaves no system error
  // behind.
  platform::SetLastErrorText("The file is damaged or has been cut short");
  return ReportUnreadable(run, unit);
}

// Returns the words of a record of the internal data file, as the code file expects them.
std::optional<std::uint32_t> ReadVariables(RunContext& run, Survey& survey) {
  const auto header = ReadCodeFileHeader(run, FileUnit::Code);
  if (header && (header->CompileFailed() || header->stagePos.empty())) {
    ReportOnScript(run, Message::InternalFilesUnusable);
    return std::nullopt;
  }
  // Each step runs only when the one before gave a value, so a failed read of the header, the
  // stage or the variables ends in the one damage report below. Content that can be read but does
  // not suit an export is reported on the script instead.
  const auto stage = header ? ReadDataFileStage(run, FileUnit::Code, *header) : std::nullopt;
  if (stage && (stage->type != StageType::Data || stage->idfDirectoryPos == 0)) {
    ReportOnScript(run, Message::InternalFilesUnusable);
    return std::nullopt;
  }
  auto variables = stage ? rtvdread(run, FileUnit::Code, *header, *stage) : std::nullopt;
  if (!variables) {
    ReportDamaged(run, InternalUnit::ICF);
    return std::nullopt;
  }
  survey.codeHeader = *header;
  // The layout has to be taken before the move, which hands the list over, and before the loop
  // turns the names into UTF-8: the stamp that ReadDataHeader compares is that of the variables as
  // the code file stores them.
  survey.dataLayout = DataFileLayout(*variables);
  survey.variables = std::move(*variables);
  for (VarDirEntry& var : survey.variables) var.name = TextToUtf8(run, var.name);
  return stage->idfWords;
}

// Data under MINSHOW may go only to a product that keeps to it. -1, after logging why, for data
// that is not to be exported.
int ExplainWithheld(ExportCtx& ex, const IdfHeader& header) {
  RunContext& run = ex.run;
  const std::string& path = run.zqvars.internalFiles[InternalUnit::IDF].name;
  switch (header.state) {
    case FileState::Complete:
      return 0;
    case FileState::CompleteUnderMinShow:
      if (ex.format.type == ExportType::Sorvane) return 0;
      RunMessageLogText(run, RunMessage::MinShowDataNotExported, path);
      return -1;
    case FileState::BeingWritten:
      RunMessageLogText(run, RunMessage::FileIncomplete, path);
      return -1;
    default:
      return -1;
  }
}

int ReadDataHeader(ExportCtx& ex, std::uint32_t recordWords) {
  RunContext& run = ex.run;
  StoredBytes<kIdfHeaderBytes> bytes;
  const std::int64_t count = run.zqvars.internalFiles[InternalUnit::IDF].handle->ReadAt(0, bytes);
  if (count < 0) return ReportUnreadable(run, InternalUnit::IDF);
  // A short read is no disk error, but the header must be there in full before it is decoded.
  if (count < std::ssize(bytes)) return ReportDamaged(run, InternalUnit::IDF);

  const std::optional<IdfHeader> header = DecodeIdfHeader(bytes);
  if (!header) return ReportOnScript(run, Message::InternalFilesUnusable);
  if (header->version > kIdfVersion) return ReportOnScript(run, Message::IdfFromLaterVersion);
  if (header->version < kIdfVersion) return ReportOnScript(run, Message::IdfFromEarlierVersion);

  // ExplainWithheld comes first, so that a reason it logs stands ahead of the general report. The
  // record size must equal the one in the code file, and once the two agree a single limit check
  // covers both.
  if (ExplainWithheld(ex, *header) != 0 || header->recordWords != recordWords ||
      recordWords > kMaxIdfRecordWords) {
    return ReportOnScript(run, Message::InternalFilesUnusable);
  }
  if (CheckLayoutStamp(run, StampedFile::Data, header->layout, ex.survey.dataLayout,
                       run.zqvars.internalFiles[InternalUnit::IDF].name,
                       FLNAME(run, FileUnit::Code)) != 0) {
    return -1;
  }
  // Past this check the count lies between 1 and 2,147,483,647.
  if (header->recordCount == 0 || header->recordCount > std::numeric_limits<std::int32_t>::max()) {
    return ReportOnScript(run, Message::NoRecords);
  }
  // Stored only when every check has passed; ForEachRecord takes its record count and its word
  // total from here.
  ex.survey.dataHeader = *header;
  return 0;
}

int CopyInternalFile(RunContext& run, InternalUnit unit, const std::string& path) {
  const InternalFile& source = run.zqvars.internalFiles[unit];
  if (CheckExportPathIsFree(run, path) != 0) return -1;
  // This has to be settled before the copy is opened, because creating a file over the source
  // would destroy what is about to be read.
  if (platform::Files().SameFile(path, source.name)) {
    ReportMessageWithPath(run, Message::ExportNameConflict, path);
    return -1;
  }
  const auto failed = [&] {
    ReportFileMessage(run, Message::UnableToOpenForWriting, path);
    return -1;
  };
  const auto copy = platform::Files().Open(path, platform::OpenMode::Create);
  if (!copy) return failed();

  std::vector<std::uint8_t> block(kCopyBlockBytes);
  // A file of 614,400 bytes, read in full blocks, gives counts of 262,144, 262,144 and 90,112,
  // then 0, which marks the end. Only that end returns 0, and only if the close succeeds too, as a
  // late write error may not show before. When PumpMessages returns true the loop ends and the
  // copy counts as failed.
  for (std::int64_t offset = 0; !PumpMessages(run);) {
    const std::int64_t count = source.handle->ReadAt(offset, block);
    if (count < 0) return ReportUnreadable(run, unit);
    if (count == 0) return copy->Close() == 0 ? 0 : failed();
    if (copy->Write(std::span(block).first(count)) != 0) return failed();
    offset += count;
  }
  return -1;
}

}  // namespace

// An early return closes nothing: what has been opened by then stays open until CloseSurvey.
int OpenSurvey(ExportCtx& ex) {
  RunContext& run = ex.run;
  if (AttachInternalFile(run, InternalUnit::ICF, FileUnit::Code) != 0 ||
      AttachInternalFile(run, InternalUnit::ILF, FileUnit::Labels) != 0 ||
      ZQOpenInternalFile(run, InternalUnit::IDF, InternalMode::Read) != 0) {
    return -1;
  }
  const std::optional<std::uint32_t> recordWords = ReadVariables(run, ex.survey);
  if (!recordWords) return -1;
  const std::optional<LabelsFileHeader> labels = ReadLabelsFileHeader(run, FileUnit::Labels);
  if (!labels) return ReportDamaged(run, InternalUnit::ILF);
  ex.survey.labelsHeader = *labels;
  return ReadDataHeader(ex, *recordWords);
}

int CloseSurvey(RunContext& run) {
  int result = 0;
  // A failed close does not end the loop, so the remaining files still get closed and the failure
  // is returned afterwards.
  for (const InternalUnit unit : kSurveyUnits) {
    if (ZQCloseInternalFile(run, unit) != 0) result = -1;
  }
  return result;
}

int ForEachRecord(ExportCtx& ex, const std::function<int(const std::uint16_t* record)>& visit) {
  using Result = IdfRecordReader::Result;
  const IdfHeader& header = ex.survey.dataHeader;
  const InternalFile& file = ex.run.zqvars.internalFiles[InternalUnit::IDF];
  const auto damaged = [&] {
    ReportMessageWithPath(ex.run, Message::InternalFilesUnusable, file.name);
    return -1;
  };

  IdfRecordReader reader(*file.handle, header);
  for (std::uint32_t number = 0; number < header.recordCount; ++number) {
    const Result result = reader.Next();
    if (result == Result::ReadFailed) return ReportUnreadable(ex.run, InternalUnit::IDF);
    if (result == Result::Damaged) return damaged();
    // When PumpMessages returns true the pass fails, even if the record just visited was the last
    // one.
    if (visit(reader.record().data()) != 0 || PumpMessages(ex.run)) return -1;
  }
  // Words left over would be respondents that the header has lost count of.
  return reader.WordsRead() == header.fileWords ? 0 : damaged();
}

// Stops at the first file that fails; copies finished before it stay where they are.
int CopyInternalFiles(ExportCtx& ex) {
  for (const InternalUnit unit : kSurveyUnits) {
    const std::string path = ex.baseName + '.' + std::string(ExtensionOf(unit));
    if (CopyInternalFile(ex.run, unit, path) != 0) return -1;
  }
  return 0;
}

}  // namespace zq::exporter
