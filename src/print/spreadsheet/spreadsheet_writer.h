// The spreadsheet tables file: delimited text with one line for each element of a table, which
// begins with a two-letter code that says what it holds. A failed write stops the run.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "framework/files/text_files.h"

namespace zq::print {

struct COMPRI;

struct SpreadsheetFile {
  TextFile file;  // Created with the first table.
  // Labels-file positions of the job header and footer last written.
  std::optional<std::int64_t> jobHeaderPos;
  std::optional<std::int64_t> jobFooterPos;
  std::array<int, 4> csvLevels{};  // SLA to SLD of the first table.
  bool csvLevelsChanged = false;  // Other levels were met under the letter G: the output has ended.
};

// Writes the current print unit.
void PR_CsvTable(COMPRI& pr);

// Writes the last line and closes the file, if it is open.
void PR_CsvClose(COMPRI& pr);

}  // namespace zq::print
