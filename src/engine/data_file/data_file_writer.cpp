#include "engine/data_file/data_file_writer.h"

#include <algorithm>

#include "engine/data_file/old_numbers.h"
#include "engine/record/counters.h"
#include "engine/report/data_report.h"
#include "engine/result_files.h"
#include "formats/data_file/record_codec.h"
#include "framework/files/internal_files.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

constexpr std::size_t kWriteBufferWords = 64 * 1024;
constexpr std::string_view kHeldRecordsName = "WRITEBACK";

InternalFile& OwnFile(COMTXI& tx) { return tx.run.zqvars.internalFiles[InternalUnit::IDF]; }

std::span<std::uint8_t> BytesOfWords(std::span<std::uint16_t> words) {
  return {reinterpret_cast<std::uint8_t*>(words.data()), words.size_bytes()};
}

int WriteHeader(COMTXI& tx, FileState state, std::string_view name) {
  DataFileWriter& writer = tx.idf.writer;
  writer.header.state = state;
  writer.header.lastWrittenBy = FileVersionText(tx.run);
  writer.header.minShow = tx.run.zqvars.minShow;
  writer.header.fileWords = static_cast<std::uint32_t>(writer.fileBytes / 2);
  return WriteWhole(tx.run, *OwnFile(tx).handle, name, 0, EncodeIdfHeader(writer.header));
}

void StartEmptyFile(COMTXI& tx, const LayoutStamp& layout) {
  DataFileWriter& writer = tx.idf.writer;
  writer.header = {};
  writer.header.createdBy = FileVersionText(tx.run);
  writer.header.variableCount = tx.stage.header.idfVariableCount;
  writer.header.recordWords = tx.stage.header.idfWords;
  writer.header.layout = layout;
  writer.fileBytes = kIdfHeaderBytes;
}

bool CanExtend(RunContext& run, const IdfHeader& header, std::string_view name) {
  if (header.version == kIdfVersion || (HasOldNumbers(header.version) && TakesOldDataFiles(run)))
    return true;
  const bool later = header.version > kIdfVersion;
  ReportMessageWithPath(run, later ? Message::IdfFromLaterVersion : Message::IdfFromEarlierVersion,
                        name);
  return false;
}

// Where the records end that the header counts. -1 after a report.
std::int64_t EndOfRecords(RunContext& run, const InternalFile& file, const IdfHeader& header) {
  // The header's length wraps round in a very large file, whose size supplies the rest.
  constexpr std::int64_t kWrapBytes = std::int64_t{2} << 32;
  const std::int64_t size = file.handle->Size();
  const std::int64_t end = size / kWrapBytes * kWrapBytes + 2 * std::int64_t{header.fileWords};
  if (end > size || end <= std::int64_t{kIdfHeaderBytes})
    return ReportUnreadable(run, file.name, size >= 0);
  return end;
}

// The variables that a DATA stage writes. Nothing after a report.
std::optional<LayoutStamp> WrittenLayout(COMTXI& tx, const StageHeader& stage) {
  RunContext& run = tx.run;
  std::optional<LayoutStamp> layout =
      StageDataFileLayout(run, FileUnit::Code, tx.compiled.codeHeader, stage);
  if (!layout) RunMessageLogText(run, RunMessage::DiskFileError, FLNAME(run, FileUnit::Code));
  return layout;
}

// The header of the file that ADDWRT extends, opened to be written. Nothing after a report.
std::optional<IdfHeader> OpenHeaderToExtend(COMTXI& tx) {
  RunContext& run = tx.run;
  if (ZQOpenInternalFile(run, InternalUnit::IDF, InternalMode::Update) != 0) return std::nullopt;
  const InternalFile& file = OwnFile(tx);
  std::optional<IdfHeader> header = ReadIdfHeader(run, *file.handle, file.name, ".IDF (ADDWRT)");
  if (!header || !CanExtend(run, *header, file.name)) return std::nullopt;
  return header;
}

// Whether records of this size and layout may follow those that the header counts.
int CheckExtendable(RunContext& run, const IdfHeader& header, std::uint32_t recordWords,
                    const LayoutStamp& layout, std::string_view name) {
  const std::string_view codePath = FLNAME(run, FileUnit::Code);
  if (CheckRecordSize(run, header.recordWords, recordWords, name, codePath) != 0) return -1;
  return CheckLayoutStamp(run, StampedFile::Data, header.layout, layout, name, codePath);
}

// A later DATA stage of the run finds the records of the stage before it behind those of earlier
// runs, and writes its own in their place.
int OpenToExtend(COMTXI& tx, const LayoutStamp& layout) {
  RunContext& run = tx.run;
  const std::optional<IdfHeader> header = OpenHeaderToExtend(tx);
  if (!header) return -1;
  const InternalFile& file = OwnFile(tx);
  const RecordsBeforeRun& before = tx.idf.beforeRun;
  const bool laterStage = before.known;
  const std::uint32_t earlier = laterStage ? before.count : header->recordCount;
  LogLong(run, LogLevel::Info, "Records already on IDF", earlier);
  if (earlier == 0) return 0;
  if (CheckExtendable(run, *header, tx.stage.header.idfWords, layout, file.name) != 0) return -1;

  const std::int64_t end = laterStage ? before.endBytes : EndOfRecords(run, file, *header);
  if (end < 0) return -1;
  DataFileWriter& writer = tx.idf.writer;
  writer.header = *header;
  writer.header.recordCount = earlier;
  writer.fileBytes = end;
  // Until this stage ends well, the file holds the records of earlier runs alone.
  return laterStage ? WriteHeader(tx, header->state, file.name) : 0;
}

int Flush(COMTXI& tx) {
  DataFileWriter& writer = tx.idf.writer;
  const std::span<std::uint8_t> bytes =
      BytesOfWords(std::span(writer.buffer).first(writer.buffered));
  if (WriteWhole(tx.run, *OwnFile(tx).handle, "IDF", writer.fileBytes, bytes) != 0)
    return Abort(tx.run);
  writer.fileBytes += std::ssize(bytes);
  writer.buffered = 0;
  return 0;
}

int WriteRecord(COMTXI& tx, std::span<std::uint16_t> record) {
  DataFileWriter& writer = tx.idf.writer;
  const bool old = HasOldNumbers(tx.idf.version);
  const std::int64_t firstWord = tx.records.temporaryWords + 1;
  if (old) ConvertToOldNumbers(tx.stage.variables, record, firstWord);
  writer.buffered +=
      TX_PackIdfRecord(record, writer.previous, std::span(writer.buffer).subspan(writer.buffered));
  if (old) ConvertFromOldNumbers(tx.stage.variables, record, firstWord);
  ++writer.header.recordCount;
  return writer.buffered < kWriteBufferWords ? 0 : Flush(tx);
}

// Brings a held record, counted from 0, into `HeldRecords::record`.
int ReadHeld(COMTXI& tx, std::int64_t number) {
  const std::span<std::uint8_t> bytes = BytesOfWords(tx.idf.held.record);
  const int result =
      ReadWhole(tx.run, *tx.idf.held.file, kHeldRecordsName, number * std::ssize(bytes), bytes);
  return result == 0 ? 0 : Abort(tx.run);
}

int WriteHeld(COMTXI& tx, std::int64_t number, std::span<std::uint16_t> record) {
  const std::span<std::uint8_t> bytes = BytesOfWords(record);
  const int result =
      WriteWhole(tx.run, *tx.idf.held.file, kHeldRecordsName, number * std::ssize(bytes), bytes);
  return result == 0 ? 0 : Abort(tx.run);
}

int ReleaseHeldRecords(COMTXI& tx) {
  HeldRecords& held = tx.idf.held;
  for (std::int64_t number = 0; number < held.count; ++number) {
    if (ReadHeld(tx, number) != 0 || WriteRecord(tx, held.record) != 0) return -1;
  }
  held.count = 0;
  std::ranges::fill(held.marks, 0);
  return 0;
}

// A level above all those that the stage marks has been marked whenever the highest of them was.
std::size_t MarkIndex(const HeldRecords& held, int level) {
  return std::clamp<std::size_t>(level, 1, held.marks.size()) - 1;
}

Flow TX_EndRecord(COMTXI& tx, const Instruction&) {
  DataFile& idf = tx.idf;
  if (const std::int32_t errors = RecordErrors(tx); errors > 0) {
    ReportRejectedRecord(tx, errors);
    ClearRecordErrors(tx);
    ++idf.recordsRejected;
    TX_BumpCounter(tx, BuiltIn::XCNTWR);
    return Flow::Next;
  }
  ++tx.run.idfRecords;
  ++idf.recordsAccepted;
  TX_BumpCounter(tx, BuiltIn::XCNTWA);
  if (!idf.writer.open) return Flow::Next;
  const std::span<std::uint16_t> record = tx.records.Stored();
  const int result =
      idf.held.file ? WriteHeld(tx, idf.held.count++, record) : WriteRecord(tx, record);
  return result == 0 ? Flow::Next : Flow::EndStage;
}

Flow Mark(COMTXI& tx, const Instruction& in) {
  TX_WriteBack(tx, in.Word(1));
  return Flow::Next;
}

// Copies the instruction's ranges of bits from the current record. False when one does not lie
// within the words that are stored.
bool CopyRanges(const Records& records, const Instruction& in, std::span<std::uint16_t> held) {
  const std::span<const std::uint16_t> current = records.Stored();
  for (std::size_t operand = 3; operand + 4 <= in.length; operand += 4) {
    const std::int64_t first =
        in.U32(operand) - (std::int64_t{records.temporaryWords} + 1) * kWordBits;
    const std::uint32_t count = in.U32(operand + 2);
    if (first < 0 || WordsForBits(first + count) > std::ssize(held)) return false;
    ForEachFieldWord(static_cast<std::uint32_t>(first), count,
                     [&](std::uint32_t word, std::uint16_t mask) {
                       held[word] = (held[word] & ~mask) | (current[word] & mask);
                     });
  }
  return true;
}

Flow RewriteHeldRecords(COMTXI& tx, const Instruction& in) {
  HeldRecords& held = tx.idf.held;
  if (!held.file) return Flow::Next;
  for (std::int64_t number = held.marks[MarkIndex(held, in.Word(1))]; number < held.count;
       ++number) {
    if (ReadHeld(tx, number) != 0) return Flow::EndStage;
    if (!CopyRanges(tx.records, in, held.record)) return Flow::Fault;
    if (WriteHeld(tx, number, held.record) != 0) return Flow::EndStage;
  }
  return Flow::Next;
}

int CompleteWrittenFile(COMTXI& tx) {
  RunContext& run = tx.run;
  if (ReleaseHeldRecords(tx) != 0 || Flush(tx) != 0) return -1;
  if (WriteHeader(tx, CompletedState(run.zqvars.minShow), "IDF") != 0) return Abort(run);
  if (run.newIdf) LogLong(run, LogLevel::Info, "IDF records", tx.idf.writer.header.recordCount);
  return 0;
}

// The DATA stages that will write the file: each one up to the first that stores no variables,
// which leaves the rest of the run under NOWRITE.
std::span<const DataStage> WritingStages(std::span<const DataStage> stages) {
  const auto storesNothing = [](const DataStage& stage) {
    return stage.header.idfVariableCount == 0;
  };
  return stages.first(std::ranges::find_if(stages, storesNothing) - stages.begin());
}

// The layout in which every stage writes its records. Each later stage writes the wave in place of
// what the one before it wrote, so the earlier waves are in the last stage's layout, and a stage
// that stores other variables would add records that do not match them. Nothing after a report.
std::optional<LayoutStamp> CommonLayout(COMTXI& tx, std::span<const DataStage> writing) {
  const std::optional<LayoutStamp> first = WrittenLayout(tx, writing.front().header);
  if (!first) return std::nullopt;
  for (const DataStage& stage : writing.subspan(1)) {
    const std::optional<LayoutStamp> layout = WrittenLayout(tx, stage.header);
    if (!layout) return std::nullopt;
    if (*layout != *first || stage.header.idfWords != writing.front().header.idfWords) {
      RunMessageLogText(tx.run, RunMessage::AddwrtStagesDiffer,
                        Format("Stages %zu and %zu", writing.front().number, stage.number));
      return std::nullopt;
    }
  }
  return first;
}

int CheckFileToExtend(COMTXI& tx, std::span<const DataStage> writing) {
  RunContext& run = tx.run;
  const std::optional<IdfHeader> header = OpenHeaderToExtend(tx);
  if (!header) return -1;
  if (header->recordCount == 0) return 0;
  const std::optional<LayoutStamp> layout = CommonLayout(tx, writing);
  if (!layout) return -1;
  const InternalFile& file = OwnFile(tx);
  if (CheckExtendable(run, *header, writing.front().header.idfWords, *layout, file.name) != 0)
    return -1;
  return EndOfRecords(run, file, *header) < 0 ? -1 : 0;
}

}  // namespace

int CheckDataFileToExtend(COMTXI& tx, std::span<const DataStage> stages) {
  RunContext& run = tx.run;
  const std::span<const DataStage> writing = WritingStages(stages);
  if (run.newIdf || run.noWrite || writing.empty() || !InternalFileExists(run, InternalUnit::IDF))
    return 0;
  const int checked = CheckFileToExtend(tx, writing);
  const int closed = ZQCloseInternalFile(run, InternalUnit::IDF);
  return checked == 0 && closed == 0 ? 0 : -1;
}

int OpenDataFileToWrite(COMTXI& tx) {
  RunContext& run = tx.run;
  if (tx.stage.header.idfVariableCount == 0) {
    RunMessageLog(run, RunMessage::NoWriteAssumed);
    run.noWrite = true;
    return 0;
  }
  SetStatusLine(run, 2, "Open IDF");
  const std::optional<LayoutStamp> layout = WrittenLayout(tx, tx.stage.header);
  if (!layout) return -1;
  StartEmptyFile(tx, *layout);
  // The first wave of a tracker starts the file that later waves extend, as ADDTAB does.
  if (!run.newIdf && !InternalFileExists(run, InternalUnit::IDF)) {
    RunMessageLogText(run, RunMessage::FileNotFound, ".IDF (ADDWRT)");
    run.newIdf = true;
  }
  const int opened = run.newIdf ? ZQOpenInternalFile(run, InternalUnit::IDF, InternalMode::Create)
                                : OpenToExtend(tx, *layout);
  if (opened != 0) return -1;

  DataFileWriter& writer = tx.idf.writer;
  if (!tx.idf.beforeRun.known)
    tx.idf.beforeRun = {
        .known = true, .count = writer.header.recordCount, .endBytes = writer.fileBytes};
  tx.idf.version = writer.header.version;
  writer.previous.resize(writer.header.recordWords);
  writer.buffer.resize(kWriteBufferWords + MaxPackedWords(writer.header.recordWords));
  writer.open = true;
  // Readers go by the header, so the records of earlier runs stay good whatever becomes of those
  // that are now written behind them.
  if (writer.header.recordCount > 0) return 0;
  return WriteHeader(tx, FileState::BeingWritten, OwnFile(tx).name);
}

int PrepareWriteBack(COMTXI& tx) {
  const StageHeader& header = tx.stage.header;
  if (header.writeBackLevel == kNoWriteBack) return 0;
  HeldRecords& held = tx.idf.held;
  std::string path;
  held.file = platform::Files().CreateTemporary("zov", path);
  if (!held.file) {
    ReportFileMessage(tx.run, Message::UnableToWrite, path);
    return -1;
  }
  held.marks.resize(std::max<int>(header.writeMarkLevel, kRecordMarkLevel));
  held.record.resize(header.idfWords);
  return 0;
}

void TX_WriteBack(COMTXI& tx, int level) {
  HeldRecords& held = tx.idf.held;
  if (!held.file) return;
  if (level <= tx.stage.header.writeBackLevel && ReleaseHeldRecords(tx) != 0) return;
  std::ranges::fill(std::span(held.marks).subspan(MarkIndex(held, level)), held.count);
}

void LogRecordTotals(COMTXI& tx) {
  LogLong(tx.run, LogLevel::Info, "Number of times reached finish data", tx.control.recordsDone);
  LogLong(tx.run, LogLevel::Info, "Write commands rejected", tx.idf.recordsRejected);
  LogLong(tx.run, LogLevel::Info, "Write commands accepted", tx.idf.recordsAccepted);
}

void CompleteDataFile(COMTXI& tx) {
  RunContext& run = tx.run;
  if (Stopped(run) || tx.errors.level >= Severity::Error) return;
  if (tx.idf.writer.open && CompleteWrittenFile(tx) != 0) return;
  if (tx.stage.type == StageType::Data && run.noWrite)
    ZQLog(run, LogLevel::Milestone, "Records not written to IDF");
  tx.idf.reader = {};
  ZQCloseInternalFile(run, InternalUnit::IDF);
}

Handler WriteHandler(Opcode opcode) {
  using enum Opcode;
  // clang-format off
  switch (opcode) {
    case OP_WRITE:     return TX_EndRecord;
    case OP_WRITEMARK: return Mark;
    case OP_WRITEBACK: return RewriteHeldRecords;
    default:           return nullptr;
  }
  // clang-format on
}

}  // namespace zq::engine
