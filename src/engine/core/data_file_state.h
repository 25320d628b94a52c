// The internal data file, as a DATA stage writes it and as a TABLES stage reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/data_file/data_file.h"
#include "framework/run_context.h"

namespace zq::engine {

// Whether the dialect extends data files of earlier versions, and reads lists of mixed versions.
inline bool TakesOldDataFiles(const RunContext& run) { return run.dialect >= Dialect::Poldex; }

struct DataFileWriter {
  bool open = false;
  IdfHeader header;            // Its counts include what is still in the buffer.
  std::int64_t fileBytes = 0;  // Where the buffer's words will go.
  std::vector<std::uint16_t> previous;
  std::vector<std::uint16_t> buffer;
  std::size_t buffered = 0;
};

// Records that wait in a temporary file, where WRITE BACK can still change them.
struct HeldRecords {
  std::unique_ptr<platform::File> file;  // Null in a stage without WRITE BACK.
  std::int64_t count = 0;
  std::vector<std::int64_t> marks;  // For each level: how many were held when it was last marked.
  std::vector<std::uint16_t> record;
};

struct DataFileReader {
  std::int64_t recordsLeft = 0;  // In all the files together.
  bool versionsDiffer = false;
  std::int64_t passes = 0;
  std::size_t filesOpened = 0;

  // The file being read. The handle is that of a file named by IDF=.
  std::string path;
  std::unique_ptr<platform::File> handle;
  std::unique_ptr<IdfRecordReader> records;
  std::int64_t fileRecordsLeft = 0;
  std::uint32_t fileWords = 0;
};

// What the file held before the run's first DATA stage wrote to it. Under ADDWRT each later DATA
// stage writes its records in place of those that the stage before it added, so that the run adds
// its records once.
struct RecordsBeforeRun {
  bool known = false;  // Once a DATA stage of the run has opened the file to write.
  std::uint32_t count = 0;
  std::int64_t endBytes = 0;  // Where the records of earlier runs end.
};

struct DataFile {
  std::uint16_t version = kIdfVersion;  // Decides how records hold texts and numbers.
  RecordsBeforeRun beforeRun;           // Lasts from stage to stage.

  // Of the current stage.
  std::int64_t recordsAccepted = 0;
  std::int64_t recordsRejected = 0;
  DataFileWriter writer;
  HeldRecords held;
  DataFileReader reader;
};

}  // namespace zq::engine
