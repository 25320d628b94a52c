// The spreadsheet tables file: delimited text with one line for each element of a table, which
// begins with a two-letter code that says what it holds. A failed write stops the run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/files/text_files.h"

namespace zq::print {

struct COMPRI;

// Where, in the lines of a unit, the cells of the page on which one of its tables begins go.
struct PageSlot {
  std::size_t offset;
  std::size_t part;  // Its place in the unit.
};

struct SpreadsheetFile {
  TextFile file;  // Created with the first table.
  // Labels-file positions of the job header and footer last written.
  std::optional<std::int64_t> jobHeaderPos;
  std::optional<std::int64_t> jobFooterPos;
  std::array<int, 4> csvLevels{};  // SLA to SLD of the first table.
  bool csvLevelsChanged = false;  // Other levels were met under the letter G: the output has ended.
  // The lines of the current unit, kept until its pages are printed, and the places in them of
  // the cells that name the page on which each of its tables begins.
  std::u16string unitText;
  std::vector<PageSlot> pageSlots;
};

// Gathers the lines of the current print unit.
void PR_CsvTable(COMPRI& pr);

// Writes the lines that PR_CsvTable gathered, once the pages of the unit are printed, if they are.
void PR_CsvWriteTable(COMPRI& pr);

// Writes the last line and closes the file, if it is open.
void PR_CsvClose(COMPRI& pr);

}  // namespace zq::print
