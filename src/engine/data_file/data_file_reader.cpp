/*
 * Goes over the same list of files twice. CheckDataFilesToRead opens each file, compares its
 * header with the stage and adds up the record counts, then resets `tx.idf.reader` to little more
 * than that total. TX_ReadIdfBatch afterwards fills the record area, opening the files again one
 * by one as the records of the one before run out. Both passes start a file through StartFile and
 * keep its version in `tx.idf.version`, on which the end check and the conversion of old numbers
 * depend.
 */
#include "engine/data_file/data_file_reader.h"

#include <algorithm>

#include "engine/data_file/old_numbers.h"
#include "engine/result_files.h"
#include "framework/files/internal_files.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"

namespace zq::engine {
namespace {

// At least 1: without names in `idfName`, the run's own file is the one to read, and OpenFile
// ignores the number.
std::size_t FileCount(const RunContext& run) {
  return std::max<std::size_t>(run.idfName.size(), 1);
}

// Null after a report.
platform::File* OpenFile(COMTXI& tx, std::size_t number) {
  RunContext& run = tx.run;
  DataFileReader& reader = tx.idf.reader;
  // The record reader was built on the previous file's handle, so it goes before that handle is
  // replaced.
  reader.records.reset();
  if (run.idfName.empty()) {
    if (ZQOpenInternalFile(run, InternalUnit::IDF, InternalMode::Read) != 0) return nullptr;
    const InternalFile& own = run.zqvars.internalFiles[InternalUnit::IDF];
    reader.path = own.name;
    return own.handle.get();
  }
  reader.path = FindInternalFile(run, run.idfName[number], InternalUnit::IDF);
  reader.handle = OpenOtherRunsFile(run, reader.path);
  return reader.handle.get();
}

// Opens a file, from number 0, and gets ready to read its records. Returns its header.
std::optional<IdfHeader> StartFile(COMTXI& tx, std::size_t number) {
  DataFileReader& reader = tx.idf.reader;
  platform::File* const file = OpenFile(tx, number);
  if (file == nullptr) return std::nullopt;
  std::optional<IdfHeader> header = ReadIdfHeader(tx.run, *file, reader.path, ".IDF");
  if (!header) return std::nullopt;
  if (header->version > kIdfVersion) {
    ReportMessageWithPath(tx.run, Message::IdfFromLaterVersion, reader.path);
    return std::nullopt;
  }
  if (CheckRecordSize(tx.run, header->recordWords, tx.stage.header.idfWordsRead, reader.path,
                      FLNAME(tx.run, FileUnit::Code)) != 0) {
    return std::nullopt;
  }
  reader.records = std::make_unique<IdfRecordReader>(*file, *header);
  reader.fileRecordsLeft = header->recordCount;
  reader.fileWords = header->fileWords;
  return header;
}

// Makes the file's version the one in use, unless it differs from that of the files before it in a
// dialect that cannot mix versions.
bool TakeVersion(COMTXI& tx, const IdfHeader& header, std::size_t number) {
  if (number > 0 && header.version != tx.idf.version && !TakesOldDataFiles(tx.run)) return false;
  tx.idf.version = header.version;
  return true;
}

// A file that holds more or less than its header says must not pass for whole.
int CheckFileEnd(COMTXI& tx) {
  const DataFileReader& reader = tx.idf.reader;
  // With records still to come it is too early to tell, so right after StartFile this tests only a
  // file without records; for others the test falls after the last record. Lengths are compared
  // only for the current version.
  const bool whole = reader.fileRecordsLeft > 0 || tx.idf.version != kIdfVersion ||
                     reader.records->WordsRead() == reader.fileWords;
  return whole ? 0 : ReportUnreadable(tx.run, reader.path, true);
}

int StartNextFileWithRecords(COMTXI& tx) {
  DataFileReader& reader = tx.idf.reader;
  // A loop, because a file may hold no records: with counts 0, 0 and 5, the first call opens all
  // three. Running out of files here means that they hold fewer records than were counted.
  while (reader.fileRecordsLeft == 0) {
    const std::size_t number = reader.filesOpened++;
    if (number == FileCount(tx.run)) return ReportUnreadable(tx.run, reader.path, true);
    const std::optional<IdfHeader> header = StartFile(tx, number);
    if (!header) return -1;
    if (!TakeVersion(tx, *header, number)) {
      ReportMessageWithPath(tx.run, Message::IdfVersionsDiffer, reader.path);
      return -1;
    }
  }
  return 0;
}

int ReadRecord(COMTXI& tx, std::span<std::uint16_t> words) {
  using Result = IdfRecordReader::Result;
  DataFileReader& reader = tx.idf.reader;
  if (StartNextFileWithRecords(tx) != 0) return -1;
  if (const Result result = reader.records->Next(); result != Result::Ok) {
    return ReportUnreadable(tx.run, "IDF", result == Result::Damaged);
  }
  // Lowered before CheckFileEnd, which compares lengths only once this is 0.
  --reader.fileRecordsLeft;

  // std::copy hands the words to memmove, where ranges::copy would copy them one by one.
  const std::span<const std::uint16_t> record = reader.records->record();
  // `words` must be at least as long as the record, as std::copy checks nothing. The rest is
  // cleared, so that nothing of an earlier batch stays behind: a record of 10 words in a space of
  // 16 is followed by 6 zeros.
  std::fill(std::copy(record.begin(), record.end(), words.begin()), words.end(), 0);
  if (HasOldNumbers(tx.idf.version)) {
    ConvertFromOldNumbers(std::span(tx.stage.variables).first(tx.stage.header.dataVariableCount),
                          words);
  }
  return CheckFileEnd(tx);
}

}  // namespace

int CheckDataFilesToRead(COMTXI& tx) {
  RunContext& run = tx.run;
  const std::optional<LayoutStamp> layout =
      StageDataFileLayout(run, FileUnit::Code, tx.compiled.codeHeader, tx.stage.header);
  if (!layout) {
    RunMessageLogText(run, RunMessage::DiskFileError, FLNAME(run, FileUnit::Code));
    return -1;
  }
  std::int64_t total = 0;
  bool versionsDiffer = false;
  for (std::size_t number = 0; number < FileCount(run); ++number) {
    SetStatusLine(run, 2, "Checking IDF");
    const std::optional<IdfHeader> header = StartFile(tx, number);
    if (!header) return -1;
    if (CheckLayoutStamp(run, StampedFile::Data, header->layout, *layout, tx.idf.reader.path,
                         FLNAME(run, FileUnit::Code)) != 0) {
      return -1;
    }
    total += header->recordCount;
    LogLong(run, LogLevel::Info, "Records to be read", total);
    // Must come before TakeVersion, which overwrites the version of the file before.
    versionsDiffer |= number > 0 && header->version != tx.idf.version;
    if (!TakeVersion(tx, *header, number)) {
      RunMessageLog(run, RunMessage::IdfNotCompatible);
      return -1;
    }
    if (CheckFileEnd(tx) != 0) return -1;
  }
  // A `maxIdf` of 0 sets no limit. With 500 and files of 800 records in all, 500 are read.
  if (run.maxIdf > 0 && run.maxIdf < total) {
    total = run.maxIdf;
    RunMessageLog(run, RunMessage::NotAllDataProcessed);
  }
  // The members not named return to their defaults, so that reading starts again from the first
  // file.
  tx.idf.reader = {.recordsLeft = total, .versionsDiffer = versionsDiffer};
  run.idfRecords = total;
  return 0;
}

bool TX_ReadIdfBatch(COMTXI& tx) {
  Records& records = tx.records;
  DataFileReader& reader = tx.idf.reader;
  // `progress` has one entry for each record that a batch can hold.
  for (records.loaded = 0; reader.recordsLeft > 0 && records.loaded < records.progress.size();) {
    records.Select(records.loaded);
    records.progress[records.loaded++] = {};
    --reader.recordsLeft;
    if (ReadRecord(tx, {records.words, records.stride}) != 0) {
      Abort(tx.run);
      return false;
    }
    // The version decides how the texts of a whole batch are read.
    if (reader.versionsDiffer && reader.fileRecordsLeft == 0) break;
  }
  records.Select(0);
  return records.loaded > 0;
}

}  // namespace zq::engine
