// Writes a DATA stage's records to the internal data file. They count only once the stage has ended
// well: until then a new file is marked as incomplete, and the header of one that ADDWRT extends
// describes the earlier records alone. A failure of the file is reported and aborts the run.
#pragma once

#include "engine/core/work_area.h"

namespace zq::engine {

// The level of WRITE MARK that the start of each record marks.
inline constexpr int kRecordMarkLevel = 2;

// A DATA stage of the run, numbered from 1 among all its stages.
struct DataStage {
  std::size_t number = 0;
  StageHeader header;
};

// Under ADDWRT, before the run writes any file: whether the stages, in order, can extend the file
// that earlier runs left. The file is checked as each stage will check it when it opens it, and
// the stages must all store the same variables. Returns -1 after a report.
[[nodiscard]] int CheckDataFileToExtend(COMTXI& tx, std::span<const DataStage> stages);

// Creates the file, or under ADDWRT opens it to be extended.
[[nodiscard]] int OpenDataFileToWrite(COMTXI& tx);

// Makes the temporary file of a stage that uses WRITE BACK.
[[nodiscard]] int PrepareWriteBack(COMTXI& tx);

// Marks a level; at a level that no WRITE BACK reaches past, first writes the records held.
void TX_WriteBack(COMTXI& tx, int level);

// Logs how many records the stage finished, rejected and accepted.
void LogRecordTotals(COMTXI& tx);

// At the end of any stage: completes the file that it wrote, and closes the one it used.
void CompleteDataFile(COMTXI& tx);

// The handlers of WRITE, WRITE MARK and WRITE BACK; null for any other instruction.
Handler WriteHandler(Opcode opcode);

}  // namespace zq::engine
