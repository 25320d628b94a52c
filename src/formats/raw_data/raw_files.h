// Raw data files read and written as records of punch words, in any of the layouts. Every failure
// is reported here, with the chance to retry; nothing here sets the stop flag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/raw_data/byte_stream.h"
#include "formats/raw_data/file_types.h"
#include "formats/raw_data/punch_codes.h"

namespace zq {

struct RunContext;

enum class RawOpenMode {
  Read,
  Create,  // Replaces any file of the name.
  Append,  // Creates the file when it is missing.
};

// One raw data file. Writes are buffered, so only CloseRawFile can tell that all went well.
struct DataFileDesc {
  ByteStream stream;
  RawDataType dataType = RawDataType::Unknown;
  RawOpenMode openMode = RawOpenMode::Read;
  std::string pending;      // Encoded records not yet written.
  std::u16string wideLine;  // The latest line, when it was read as wide text.

  std::int64_t linesRead = 0;
  std::int64_t blankLines = 0;
  std::int64_t linesWritten = 0;
  std::int64_t faultyRecords = 0;

  bool IsOpen() const { return stream.handle != nullptr; }
};

// Starts `file` afresh. Refuses to write to an input of the run. For `fixedLength` see ByteStream.
[[nodiscard]] int OpenRawFile(RunContext& run, DataFileDesc& file, std::string_view path,
                              RawDataType type, RawOpenMode mode, std::size_t fixedLength = 0);

// Reads the next record into all of `words`. A faulty record is delivered as far as it goes, unless
// the user cancels the reading.
[[nodiscard]] ReadResult udread(RunContext& run, DataFileDesc& file, std::span<PunchWord> words);

// Adds one record, of kMaxRecordColumns at most.
[[nodiscard]] int udwrite(RunContext& run, DataFileDesc& file, std::span<const PunchWord> words);

// Returns -1 when this or any earlier write failed. Closing a closed file succeeds.
[[nodiscard]] int CloseRawFile(RunContext& run, DataFileDesc& file);

}  // namespace zq
