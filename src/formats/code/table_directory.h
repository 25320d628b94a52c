// The table directory: one entry for each table of the run, at the end of the code file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/compiled_file.h"
#include "formats/table_cells.h"

namespace zq {

inline constexpr std::size_t kMaxTables = 32000;
inline constexpr std::size_t kTableNameBytes = 8;
inline constexpr std::size_t kTableEntryBytes = 80;

struct TableDirEntry {
  std::string name;               // Without trailing blanks.
  std::uint16_t values = 0;       // The most distinct values that a value table keeps.
  std::uint16_t sigColumns = 0;   // Columns tested in pairs; each pair adds a cell to every row.
  std::uint32_t itfPosition = 0;  // Of its cells in the table data.
  std::uint16_t rows = 0;         // The total row included.
  std::uint16_t columns = 0;      // The total column included, the pairs not.
  TableKind kind = TableKind::Counts;
  CellKind cellKind = CellKind::SingleUnweighted;
  std::uint16_t rowVariable = 0;  // Numbers in the stage's directory; 0 for none.
  std::uint16_t columnVariable = 0;
  std::uint16_t filterCode = 0;  // The element of the BT text that applies; 0 for the first.
  std::uint16_t stage = 0;       // 0 for a table taken over from ITF=.

  // To be added to each position below: how far the labels of a table that was taken over moved.
  std::uint32_t labelsBase = 0;
  // Positions in the labels file; 0 for none.
  std::uint32_t textV = 0;
  std::uint32_t textH = 0;
  std::uint32_t textVT = 0;
  std::uint32_t textHT = 0;
  std::uint32_t textBT = 0;
  std::uint32_t textFT = 0;
  std::uint32_t textIT = 0;
  std::uint32_t textID = 0;
  std::uint32_t formatRecord = 0;
  std::uint32_t specialTexts = 0;
  std::uint32_t columnLabels = 0;  // Labels the rows of the test matrices.

  // The position in this run's labels file of one of the above; 0 stays 0. The sum wraps, for a
  // text that lies before the base.
  FilePosition LabelsPosition(std::uint32_t stored) const {
    return stored == 0 ? 0 : std::uint32_t{labelsBase + stored};
  }
};

StoredBytes<kTableEntryBytes> EncodeTableEntry(const TableDirEntry& table);

// The entries come as stored: their shapes and kinds are for the user of each to check.
std::optional<std::vector<TableDirEntry>> ReadTableDirectory(RunContext& run, FileUnit unit,
                                                             FilePosition position,
                                                             std::uint16_t count);

}  // namespace zq
