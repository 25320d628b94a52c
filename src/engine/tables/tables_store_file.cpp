#include "engine/tables/tables_store_file.h"

#include <algorithm>
#include <utility>

#include "engine/core/work_area.h"
#include "engine/result_files.h"
#include "framework/files/internal_files.h"
#include "framework/messages/log.h"

namespace zq::engine {
namespace {

constexpr std::int64_t kBlockBytes = kItfBlockBytes;
constexpr std::int64_t kPageBytes = kItfPageBytes;
// Positions are 31-bit; the rest is room for the padding behind the last table.
constexpr std::int64_t kMaxTableBytes = (std::int64_t{1} << 31) + (1 << 24);

constexpr std::int64_t RoundUp(std::int64_t bytes, std::int64_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

InternalFile& TablesFile(COMTXI& tx) { return tx.run.zqvars.internalFiles[InternalUnit::ITF]; }

// The bytes of table data that the stages so far declare, in whole blocks.
std::int64_t DeclaredBytes(const StageHeader& stage) {
  return stage.tablesSoFar == 0 ? 0 : RoundUp(stage.tableDataEnd, kBlockBytes);
}

int Grow(COMTXI& tx, std::int64_t size) {
  TablesStore& tables = tx.tables;
  if (size <= tables.size) return 0;
  decltype(tables.bytes) bytes(
      size > kMaxTableBytes ? nullptr : static_cast<std::uint8_t*>(std::calloc(size, 1)));
  if (!bytes) {
    RunMessageLogText(tx.run, RunMessage::NotEnoughRam, "TXDIS");
    return -1;
  }
  std::copy_n(tables.bytes.get(), tables.size, bytes.get());
  tables.bytes = std::move(bytes);
  tables.size = size;
  return 0;
}

// The log's figure is that of the working set: from 200 to 2000 pages, in fours.
void LogSize(COMTXI& tx, std::int64_t declared) {
  if (declared == 0 || std::exchange(tx.tables.sizeLogged, true) || !tx.run.info) return;
  const std::int64_t pages =
      std::clamp<std::int64_t>(RoundUp(declared, kPageBytes) / kPageBytes, 200, 2000);
  LogLong(tx.run, LogLevel::Info, "Bytes allocated to tables", RoundUp(pages, 4) * kPageBytes);
}

// Takes in all the table data of a file, which must hold what its header declares.
int ReadTableData(COMTXI& tx, platform::File& file, std::string_view name,
                  const ItfHeader& header) {
  const std::int64_t fileBytes = file.Size();
  if (fileBytes < std::max(kItfDataOffset, 2 * std::int64_t{header.fileWords})) {
    return ReportUnreadable(tx.run, name, fileBytes >= 0);
  }
  if (Grow(tx, fileBytes - kItfDataOffset) != 0) return -1;
  return ReadWhole(tx.run, file, name, kItfDataOffset,
                   {tx.tables.At(0), static_cast<std::size_t>(tx.tables.size)});
}

int WriteHeader(COMTXI& tx, FileState state) {
  ItfHeader& header = tx.tables.header;
  header.state = state;
  header.lastWrittenBy = FileVersionText(tx.run);
  header.minShow = tx.run.zqvars.minShow;
  header.tableCount = tx.compiled.codeHeader.tableCount;
  StoredBytes<kItfDataOffset> area{};
  std::ranges::copy(EncodeItfHeader(header), area.begin());
  const InternalFile& file = TablesFile(tx);
  return WriteWhole(tx.run, *file.handle, file.name, 0, area);
}

// The header of the file that ADDTAB adds to, opened to be written, once it is known to hold the
// run's tables. Nothing after a report.
std::optional<ItfHeader> OpenHeaderToAddTo(COMTXI& tx) {
  RunContext& run = tx.run;
  if (ZQOpenInternalFile(run, InternalUnit::ITF, InternalMode::Update) != 0) return std::nullopt;
  const InternalFile& file = TablesFile(tx);
  std::optional<ItfHeader> header = ReadItfHeader(run, *file.handle, file.name, ".ITF");
  if (!header) return std::nullopt;
  if (header->tableCount != tx.compiled.codeHeader.tableCount) {
    // The message says only which of the run's files it is.
    ZQLogUtf8(run, LogLevel::Error, file.name);
    ZQLogUtf8(run, LogLevel::Error,
              "Tables on ITF " + std::to_string(header->tableCount) + ", in the code " +
                  std::to_string(tx.compiled.codeHeader.tableCount));
    RunMessageLogText(run, RunMessage::DiskFileError, ".ITF");
    return std::nullopt;
  }
  if (CheckLayoutStamp(run, StampedFile::Tables, header->layout, tx.tables.layout, file.name,
                       FLNAME(run, FileUnit::Code)) != 0) {
    return std::nullopt;
  }
  return header;
}

int OpenToAdd(COMTXI& tx) {
  // Each run that adds to the file leaves this much spare room behind its data.
  constexpr std::int64_t kSpareBytes = kPageBytes - kBlockBytes;
  ZQLog(tx.run, LogLevel::Info, "Tables not zeroed (ADDTAB)");
  const std::optional<ItfHeader> header = OpenHeaderToAddTo(tx);
  if (!header) return -1;
  tx.tables.header = *header;
  const InternalFile& file = TablesFile(tx);
  if (ReadTableData(tx, *file.handle, file.name, *header) != 0) return -1;
  return Grow(tx, tx.tables.size + kSpareBytes);
}

// The tables file that ITF= names, with its header checked into `header`. Null after a report.
std::unique_ptr<platform::File> OpenTakenOverTables(COMTXI& tx, ItfHeader& header) {
  RunContext& run = tx.run;
  const std::string path = FindInternalFile(run, run.itfName, InternalUnit::ITF);
  std::unique_ptr<platform::File> file = OpenOtherRunsFile(run, path);
  if (!file) return nullptr;
  const std::optional<ItfHeader> read = ReadItfHeader(run, *file, path, "ITF=");
  if (!read) return nullptr;
  if (CheckLayoutStamp(run, StampedFile::Tables, read->layout, tx.tables.takenOverLayout, path,
                       FLNAME(run, FileUnit::Code)) != 0) {
    return nullptr;
  }
  header = *read;
  return file;
}

// As OpenTakenOverTables, to read the tables.
std::unique_ptr<platform::File> StartTakingOverTables(COMTXI& tx, ItfHeader& header) {
  std::unique_ptr<platform::File> file = OpenTakenOverTables(tx, header);
  if (file && tx.run.info)
    LogLong(tx.run, LogLevel::Info, "Bytes already on ITF", 2 * std::int64_t{header.fileWords});
  return file;
}

int TakeOverTables(COMTXI& tx) {
  ItfHeader header;
  const std::unique_ptr<platform::File> file = StartTakingOverTables(tx, header);
  if (!file) return -1;
  if (ReadTableData(tx, *file, "ITF IN", header) != 0) return -1;
  return Grow(tx, RoundUp(tx.tables.size, kPageBytes));
}

// The tables taken over from ITF= come first, and end where the first stage's own tables begin:
// these are their bytes, 0 when there are none.
std::int64_t TakenOverBytes(const COMTXI& tx) {
  if (tx.run.itfName.empty() || tx.compiled.codeHeader.itfTableCount == 0) return 0;
  return std::max<std::int64_t>(TableOffset(tx.stage.header.tableDataStart), 0);
}

// Under ADDTAB the tables taken over are taken afresh from their file: this run adds nothing to
// them, and a weight or a target that they hold must be the one that the other run has now.
int RenewTakenOverTables(COMTXI& tx) {
  const std::int64_t bytes = TakenOverBytes(tx);
  if (bytes == 0) return 0;
  ItfHeader header;
  const std::unique_ptr<platform::File> file = StartTakingOverTables(tx, header);
  if (!file) return -1;
  const std::int64_t fileBytes = file->Size();
  if (fileBytes < std::max(kItfDataOffset, 2 * std::int64_t{header.fileWords})) {
    return ReportUnreadable(tx.run, "ITF IN", fileBytes >= 0);
  }
  if (Grow(tx, bytes) != 0) return -1;
  std::fill_n(tx.tables.At(0), bytes, 0);
  const std::int64_t copied = std::min(bytes, fileBytes - kItfDataOffset);
  return ReadWhole(tx.run, *file, "ITF IN", kItfDataOffset,
                   {tx.tables.At(0), static_cast<std::size_t>(copied)});
}

// New tables may begin within the last block of those taken over.
void ClearRestOfBlock(COMTXI& tx) {
  const std::uint32_t start = std::max<std::uint32_t>(tx.stage.header.tableDataStart, 1);
  SetStatusLine(tx.run, 2, "Clear tables");
  if (tx.run.info) LogLong(tx.run, LogLevel::Info, "Clear ITF from byte", start);
  const std::int64_t first = TableOffset(start);
  const std::int64_t count = RoundUp(first, kBlockBytes) - first;
  if (tx.tables.Holds(first, count)) std::fill_n(tx.tables.At(first), count, 0);
}

// The tables of ITF= are read first: they may be in the very file that is then replaced.
int Create(COMTXI& tx) {
  if (!tx.run.itfName.empty() && TakeOverTables(tx) != 0) return -1;
  if (ZQOpenInternalFile(tx.run, InternalUnit::ITF, InternalMode::Create) != 0) return -1;
  tx.tables.header.createdBy = FileVersionText(tx.run);
  tx.tables.header.layout = tx.tables.layout;
  if (tx.stage.header.tablesSoFar != tx.stage.header.tablesBefore) ClearRestOfBlock(tx);
  return 0;
}

int AddToEarlierCounts(COMTXI& tx) { return OpenToAdd(tx) == 0 ? RenewTakenOverTables(tx) : -1; }

// The layouts of all the run's tables, and of those taken over from ITF=, which come first.
int ReadLayouts(COMTXI& tx) {
  RunContext& run = tx.run;
  const CodeFileHeader& code = tx.compiled.codeHeader;
  const auto tables =
      ReadTableDirectory(run, FileUnit::Code, code.tableDirectoryPos, code.tableCount);
  if (!tables || tables->size() < code.itfTableCount) {
    RunMessageLogText(run, RunMessage::DiskFileError, FLNAME(run, FileUnit::Code));
    return -1;
  }
  tx.tables.layout = TablesFileLayout(*tables);
  tx.tables.takenOverLayout = TablesFileLayout(std::span(*tables).first(code.itfTableCount));
  return 0;
}

// Whether ADDTAB finds a file to add to; without one, the run starts it.
bool AddsToEarlierCounts(RunContext& run) {
  return run.addTab && InternalFileExists(run, InternalUnit::ITF);
}

int Open(COMTXI& tx) {
  RunContext& run = tx.run;
  SetStatusLine(run, 2, "Checking ITF");
  if (ReadLayouts(tx) != 0) return -1;
  if (run.addTab && !AddsToEarlierCounts(run)) {
    RunMessageLogText(run, RunMessage::FileNotFound, ".ITF (ADDTAB)");
    run.addTab = false;
  }
  if ((run.addTab ? AddToEarlierCounts(tx) : Create(tx)) != 0) return -1;
  tx.tables.open = true;
  // The counts of earlier runs stay good until this run has counts to put in their place.
  return run.addTab ? 0 : WriteHeader(tx, FileState::BeingWritten);
}

int WriteTables(COMTXI& tx) {
  if (tx.run.addTab && WriteHeader(tx, FileState::BeingWritten) != 0) return -1;
  const std::span data(tx.tables.At(0), static_cast<std::size_t>(tx.tables.size));
  if (TablesFile(tx).handle->WriteAt(kItfDataOffset, data) != 0) {
    RunMessageLogText(tx.run, RunMessage::UnableToWriteFile, ".ITF cache");
    return -1;
  }
  return WriteHeader(tx, CompletedState(tx.run.zqvars.minShow));
}

}  // namespace

int CheckTablesOfEarlierRuns(COMTXI& tx) {
  RunContext& run = tx.run;
  const bool adds = AddsToEarlierCounts(run);
  // A run that starts its file reads every table of ITF=; one that adds, only those it renews.
  const bool takesOver = !run.itfName.empty() && (!adds || TakenOverBytes(tx) > 0);
  if (!adds && !takesOver) return 0;
  if (ReadLayouts(tx) != 0) return -1;
  if (adds) {
    const bool checked = OpenHeaderToAddTo(tx).has_value();
    if (ZQCloseInternalFile(run, InternalUnit::ITF) != 0 || !checked) return -1;
  }
  ItfHeader header;
  return !takesOver || OpenTakenOverTables(tx, header) ? 0 : -1;
}

int PrepareTablesStore(COMTXI& tx) {
  TablesStore& tables = tx.tables;
  const std::int64_t declared = DeclaredBytes(tx.stage.header);
  LogSize(tx, declared);
  if (!tables.open && Open(tx) != 0) return -1;
  tables.header.fileWords = static_cast<std::uint32_t>((kItfDataOffset + declared) / 2);
  tables.valueIndexes.clear();
  // The file goes on to the end of the page in which the next block would begin.
  return declared == 0 ? 0 : Grow(tx, RoundUp(declared + 1, kPageBytes));
}

int CloseTablesStore(COMTXI& tx) {
  const int written = tx.tables.open && !Stopped(tx.run) ? WriteTables(tx) : 0;
  tx.tables = {};
  const int closed = ZQCloseInternalFile(tx.run, InternalUnit::ITF);
  return written == 0 && closed == 0 ? 0 : -1;
}

}  // namespace zq::engine
