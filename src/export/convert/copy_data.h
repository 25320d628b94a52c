// Copying a raw data file record by record from one layout to another, and previewing it. Records
// are streamed, and the input is never written to.
#pragma once

#include <cstddef>
#include <string>

#include "formats/raw_data/file_types.h"
#include "framework/run_context.h"

namespace zq::exporter {

inline constexpr std::size_t kDefaultCopyColumns = 80;

// Both column counts lie between 1 and kMaxRecordColumns.
struct CopySettings {
  std::string inputName;  // Empty while none is chosen.
  RawDataType inputType = RawDataType::Cba;
  std::size_t inputColumns = kDefaultCopyColumns;
  std::size_t padding = 0;  // Bytes passed over after every input record.
  bool blankOk = false;     // Blank input records are copied too.

  std::string outputName;
  RawDataType outputType = RawDataType::Cba;
  std::size_t outputColumns = kDefaultCopyColumns;
  bool multiPerInput = true;  // A longer input record is split; otherwise it is cut.
};

// Shows the start of the input's first records as characters. A failure is reported and ends it.
void CopyDataPreview(RunContext& run, const CopySettings& settings);

// Writes the output file and tells the user the counts. Returns -1 after a report or an interrupt,
// and the output is then incomplete.
[[nodiscard]] int CopyData(RunContext& run, const CopySettings& settings);

}  // namespace zq::exporter
