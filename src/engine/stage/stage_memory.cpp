/*
 * Works out how much memory a stage needs, logs the figures under INFO and sizes the buffers.
 * AllocateStageMemory settles the column count first, because the logged hold areas depend on it,
 * then plans batches for a TABLES stage; other stages hold one record at a time. The plan reads
 * stage.variables and reader.recordsLeft, so both must be filled before the call. The size check
 * comes before the record and array buffers are resized.
 */
#include "engine/stage/stage_memory.h"

#include <algorithm>
#include <string>

#include "engine/record/raw_columns.h"
#include "engine/record/variables.h"
#include "engine/report/label_texts.h"
#include "framework/messages/log.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

constexpr std::int64_t kWordBytes = 2;
constexpr std::int64_t kLongBytes = 4;
// A record's progress counts in the batch plan as its two positions, the one it waits at and the
// one GO BACK leads to; its state is not counted.
constexpr std::int64_t kProgressWords =
    (sizeof(RecordProgress::waitsAt) + sizeof(RecordProgress::returnTo)) / kWordBytes;
// The budget for one batch in 2-byte words, which is 32,768,000 bytes.
constexpr std::int64_t kBatchWords = 16'384'000;
constexpr std::int64_t kMaxAreaBytes = std::int64_t{1} << 30;

void LogArea(COMTXI& tx, std::string_view area, std::int64_t bytes) {
  if (tx.run.info && bytes > 0) {
    LogLong(tx.run, LogLevel::Info, "Bytes allocated to " + std::string(area), bytes);
  }
}

void LogDataFileAreas(COMTXI& tx) {
  constexpr std::int64_t kLongestRun = 8191;
  const bool reads = tx.stage.type == StageType::Tables;
  if (!reads && !tx.idf.writer.open) return;
  const std::int64_t words = reads ? tx.stage.header.idfWordsRead : tx.stage.header.idfWords;
  // Coded data gets one extra word for each full run of 8191, and three more: 10,000 words give
  // 10,000 + 1 + 3 = 10,004 words, or 20,008 bytes.
  const std::int64_t codedBytes = (words + words / kLongestRun + 3) * kWordBytes;
  const std::int64_t plainBytes = (words + 2) * kWordBytes;
  LogArea(tx, "idf buffer 1", codedBytes);
  LogArea(tx, "idf buffer 2", codedBytes);
  if (reads) LogArea(tx, "idf buffer 3", plainBytes);
  if (!tx.idf.held.file) return;
  LogArea(tx, "write mark 1", std::ssize(tx.idf.held.marks) * kLongBytes);
  LogArea(tx, "write mark 2", std::ssize(tx.idf.held.marks) * kLongBytes);
  LogArea(tx, "write back buffer", plainBytes);
}

void LogHoldAreas(COMTXI& tx) {
  const RunContext& run = tx.run;
  const std::int64_t bytes = tx.stage.recordColumns * kWordBytes;
  LogArea(tx, "data (A) hold area", bytes);
  if (!DataInputOf(run, 'B').files.empty()) LogArea(tx, "data (B) hold area", bytes);
  if (!DataInputOf(run, 'C').files.empty()) LogArea(tx, "data (C) hold area", bytes);
  if (!DataInputOf(run, 'D').files.empty()) LogArea(tx, "data (D) hold area", bytes);
}

void LogAreas(COMTXI& tx) {
  constexpr std::int64_t kCellBytes = sizeof(double);
  const StageHeader& header = tx.stage.header;
  if (tx.stage.type == StageType::Data)
    LogArea(tx, "raw data", (header.recordColumns + 1) * kWordBytes);
  if (tx.stage.type != StageType::Tables) {
    LogArea(tx, "variable data", (header.recordWords + kProgressWords) * kWordBytes);
  }
  LogArea(tx, "array temp", header.arrayBytes);
  LogArea(tx, "data index", (std::int64_t{header.recordWords} + 2) * kLongBytes);
  LogDataFileAreas(tx);
  if (!tx.run.noLsum) LogArea(tx, "count and list", header.countAndListWords * kWordBytes);
  // Whole cells plus one: with 8-byte cells, 16 and 20 bytes both give 24, and 0 still gives 8.
  LogArea(tx, "manip", (header.manipBytes / kCellBytes + 1) * kCellBytes);
  LogHoldAreas(tx);
  LogArea(tx, "code", header.codeWordsPlusTwo * kWordBytes);
}

void LogVariable(COMTXI& tx, const VarDirEntry& variable, std::int64_t place) {
  std::u16string line =
      TextToWide(tx.run, Format("%-100s %d-%d, %lld", variable.name.c_str(), variable.recordWord,
                                variable.recordWord + variable.StorageWords() - 1,
                                static_cast<long long>(place)));
  if (variable.csvHeader != 0)
    line += u" [" + JoinedLabel(LabelLines(tx, variable.csvHeader)) + u"]";
  ZQLogW(tx.run, LogLevel::Info, line);
}

// The words that a record needs in a batch: those that its variables occupy, and its progress.
std::int64_t CountWordsPerRecord(COMTXI& tx) {
  SetStatusLine(tx.run, 2, "Variable names");
  std::int64_t words = kProgressWords;
  std::int64_t lastCounted = 0;  // Storage is given out in the order of the directory.
  for (const VarDirEntry& variable : tx.stage.variables) {
    if (StorageKindOf(variable) == StorageKind::None) continue;
    // A variable that starts on the last word of the one before it shares that word, which must
    // not count twice. With one at words 3-4 and the next at word 4 alone, the first adds two and
    // the second none. The sum now stands at the variable's first word, the place that LogVariable
    // prints.
    words += variable.recordWord != lastCounted;
    if (tx.run.info) LogVariable(tx, variable, words);
    words += variable.StorageWords() - 1;
    lastCounted = variable.recordWord + variable.StorageWords() - 1;
  }
  if (tx.run.info) LogLong(tx.run, LogLevel::Info, "Words per record", words);
  return words;
}

// Returns the records of one batch.
std::int64_t PlanBatches(COMTXI& tx) {
  RunContext& run = tx.run;
  DataFileReader& reader = tx.idf.reader;
  const std::int64_t words = CountWordsPerRecord(tx);
  // The maximum keeps the quotient at 1 or more, so a record larger than the whole budget still
  // gets a batch of one. At 1,000 words per record, 16,384 fit.
  const std::int64_t fitting =
      run.noLoop ? 1 : std::min(std::max(words, kBatchWords) / words, reader.recordsLeft);
  // With no records left `fitting` is 0; raising it to 1 keeps the next division valid and leaves
  // the caller a record 0 to select.
  const std::int64_t perPass = std::max<std::int64_t>(fitting, 1);
  // Rounds up so that a part-filled last batch has its own pass: 40,000 records at 16,384 per pass
  // give 56,383 / 16,384 = 3.
  reader.passes = (reader.recordsLeft + perPass - 1) / perPass;

  LogArea(tx, "data", (words * fitting + (run.noLoop ? 0 : 1)) * kWordBytes);
  if (run.info) LogLong(run, LogLevel::Info, "Records per pass", perPass);
  LogLong(run, LogLevel::Info, "Passes needed", reader.passes);
  return perPass;
}

bool AreAreasTooBig(const StageHeader& header, std::int64_t batchRecords) {
  // The limit of 1 GiB holds for each area by itself, not for their sum. The record area is
  // measured by header.recordWords, the stride that is allocated, and not by the words counted for
  // the batch plan.
  return std::max<std::int64_t>({header.recordWords * batchRecords * kWordBytes, header.arrayBytes,
                                 header.countAndListWords * kWordBytes}) > kMaxAreaBytes;
}

}  // namespace

int AllocateStageMemory(COMTXI& tx) {
  Stage& stage = tx.stage;
  const StageHeader& header = stage.header;
  if (stage.type == StageType::Data) {
    const bool cards = header.recordMode < RecordMode::Records;
    // Card modes take their columns from the run's settings, but the raw record below is sized
    // from the header in either case.
    stage.recordColumns = cards ? tx.run.cardCols : static_cast<std::int32_t>(header.recordColumns);
    ResizeRawRecord(tx.raw, header.recordColumns + 1);
    tx.records.temporaryWords = header.temporaryWords;
  }
  LogAreas(tx);
  const std::int64_t batchRecords = stage.type == StageType::Tables ? PlanBatches(tx) : 1;
  if (AreAreasTooBig(header, batchRecords)) {
    RunMessageLog(tx.run, RunMessage::ScriptTooBig);
    return -1;
  }

  Records& records = tx.records;
  records.stride = header.recordWords;
  records.data.resize(records.stride * batchRecords);
  records.progress.resize(batchRecords);
  records.Select(0);
  PrepareEmptyRecord(tx);
  stage.arrayTemp.resize(header.arrayBytes);
  return 0;
}

}  // namespace zq::engine
