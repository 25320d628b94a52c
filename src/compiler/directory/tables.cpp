/*
 * Keeps the run's tables in two parallel vectors, the entries and the positions of their
 * definitions, with a map from the upper-cased name to the 1-based number. Additions go through
 * AddTable and lookups by name through UseTable, which also notes the use for the cross reference.
 * rttabfFind hands out a copy, so changing it leaves the directory as it was until rttabfUpdate
 * stores it.
 */
#include "compiler/directory/tables.h"

#include "compiler/listing/cross_reference.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/names.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/work_area.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

int AddTable(COMRTI& rt, const TableDirEntry& table) {
  TableDirectory& tables = rt.tables;
  if (tables.entries.size() == kMaxTables) {
    rterror(rt, RunMessage::TooManyTablesSpecified);
    return -1;
  }
  tables.entries.push_back(table);
  tables.definedAt.push_back(rt.statement.start);
  // The size after the push is the new number: the first table gets 1 and sits at index 0.
  tables.byName.emplace(ToUpper(table.name), static_cast<int>(tables.entries.size()));
  return 0;
}

TableDirEntry* UseTable(COMRTI& rt, std::string_view name) {
  const auto found = rt.tables.byName.find(ToUpper(name));
  if (found == rt.tables.byName.end()) return nullptr;
  NoteTableUse(rt, found->second);
  // This points into the vector, so it must not be kept across an AddTable, which may reallocate.
  return &rt.tables.entries[found->second - 1];
}

}  // namespace

std::optional<TableDirEntry> rttabfFind(COMRTI& rt, std::string_view name) {
  const TableDirEntry* table = UseTable(rt, name);
  if (table == nullptr) return std::nullopt;
  return *table;
}

int rttabfAdd(COMRTI& rt, const TableDirEntry& table) {
  if (AddTable(rt, table) != 0) return -1;
  NoteTableUse(rt, static_cast<int>(rt.tables.entries.size()));
  return 0;
}

void rttabfUpdate(COMRTI& rt, const TableDirEntry& table) { *UseTable(rt, table.name) = table; }

int TakeOverTable(COMRTI& rt, const TableDirEntry& table) {
  ++rt.tables.takenOver;
  if (AddTable(rt, table) != 0) return -1;
  // AddTable has just recorded the current statement here, and that statement is not where the
  // table was defined.
  rt.tables.definedAt.back() = {};
  return 0;
}

std::optional<TableDirEntry> rttabref(COMRTI& rt) {
  if (!rtaccept(rt, '#')) return Refuse(rt, RunMessage::ExpectedHash);
  const std::optional<std::string> name = rttabnm(rt);
  if (!name) return std::nullopt;
  if (auto table = rttabfFind(rt, *name)) return table;
  return Refuse(rt, RunMessage::TableNotPreviouslyDefined);
}

std::uint32_t RelativePosition(const TableDirEntry& table, FilePosition position) {
  // With a base of 1000, position 1240 becomes 240. Position 0 stays 0, where subtracting the base
  // would wrap around.
  return position == 0 ? 0 : static_cast<std::uint32_t>(position - table.labelsBase);
}

}  // namespace zq::compiler
