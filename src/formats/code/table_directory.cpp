/*
 * Converts table entries to and from their stored 80 bytes. One list of fields serves both
 * directions: given a writer it stores an entry, given a reader it fills one, so the two cannot
 * drift apart. Reading walks the entries in order and yields nothing at all once one of them
 * cannot be read.
 */
#include "formats/code/table_directory.h"

namespace zq {
namespace {

template <typename Fields, typename Table>
void EntryLayout(Fields fields, Table& table) {
  fields.Text(0, kTableNameBytes, ' ', table.name);
  fields(8, table.values);
  fields(10, table.sigColumns);
  fields(12, table.itfPosition);
  fields(16, table.rows);
  fields(18, table.columns);
  fields(20, table.kind);
  fields(22, table.cellKind);
  fields(24, table.rowVariable);
  fields(26, table.columnVariable);
  fields(28, table.filterCode);
  fields(30, table.stage);
  fields(32, table.labelsBase);
  fields(36, table.textV);
  fields(40, table.textH);
  fields(44, table.textVT);
  fields(48, table.textHT);
  fields(52, table.textBT);
  fields(56, table.textFT);
  fields(60, table.textIT);
  fields(64, table.textID);
  fields(68, table.formatRecord);
  fields(72, table.specialTexts);
  // Ends at byte 80, so the entry has no spare bytes.
  fields(76, table.columnLabels);
}

}  // namespace

StoredBytes<kTableEntryBytes> EncodeTableEntry(const TableDirEntry& table) {
  StoredBytes<kTableEntryBytes> bytes{};
  EntryLayout(FieldWriter{bytes}, table);
  return bytes;
}

std::optional<std::vector<TableDirEntry>> ReadTableDirectory(RunContext& run, FileUnit unit,
                                                             FilePosition position,
                                                             std::uint16_t count) {
  // The 16-bit count caps this allocation at 65,535 entries, so it can precede any check against
  // the file.
  std::vector<TableDirEntry> tables(count);
  for (TableDirEntry& table : tables) {
    StoredBytes<kTableEntryBytes> bytes;
    if (!ReadStored(run, unit, position, bytes)) return std::nullopt;
    EntryLayout(FieldReader{bytes}, table);
    position += kTableEntryBytes;
  }
  return tables;
}

}  // namespace zq
