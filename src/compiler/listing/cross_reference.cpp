/*
 * Gathers the line numbers of uses as statements are read, and prints them at the end as three
 * tables. The Note functions add the reader's current line to a list: variables are keyed by
 * upper-cased name, tables by number. rtxref then walks the position, variable and table
 * directories and finds the lists by the same keys, so both sides must form a key alike.
 */
#include "compiler/listing/cross_reference.h"

#include <cinttypes>
#include <utility>

#include "compiler/listing/listing.h"
#include "compiler/work_area.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

struct RowShape {
  std::size_t indent;  // Of the rows after the first.
  std::size_t linesPerRow;
};
// Each indent is the width of the row's fixed part, 8+8 here, 8+1+1+6+6+1+3 for variables and
// 8+1+3+6+10 for tables. A changed format string needs its indent changed too.
constexpr RowShape kPositionRows{16, 9};
constexpr RowShape kVariableRows{26, 7};
constexpr RowShape kTableRows{28, 7};

// By VarType and by CellKind.
constexpr const char* kTypeLetters[] = {"", "S", "M", "W", "I", "L", "F", "C", ""};
constexpr const char* kCellKindNames[] = {"", "S/U", "S/W", "D/U", "D/W", "D/E"};

void ListEntry(COMRTI& rt, std::string row, const LineList& lines, RowShape shape) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A full row is written only when another number follows, so 15 lines at 7 to a row give rows
    // of 7, 7 and 1, and no empty row after exactly 7.
    if (i > 0 && i % shape.linesPerRow == 0) {
      rtlist(rt, std::exchange(row, std::string(shape.indent, ' ')));
    }
    row += Format("%7" PRId64, lines[i]);
  }
  rtlist(rt, row);
}

void ListPositions(COMRTI& rt) {
  if (rt.stage.positions.jumps.empty()) return;
  rtlist(rt, "Name        Addr");
  rtlist(rt, "----        ----");
  for (const Position& position : rt.stage.positions.list) {
    if (position.lines.empty()) continue;
    ListEntry(rt, Format("%-8s%8" PRId64, position.name.c_str(), position.word), position.lines,
              kPositionRows);
  }
}

void ListVariables(COMRTI& rt) {
  if (rt.variables.entries.empty()) return;
  rtlist(rt, "Name     T   Len   Address");
  rtlist(rt, "----     -   ---   -------");
  for (const Variable& variable : rt.variables.entries) {
    const LineList& lines = rt.xref.variables[ToUpper(variable.name)];
    // A variable marked as referenced is listed even when no line was noted for it.
    if (!variable.referenced && lines.empty()) continue;
    ListEntry(rt,
              Format("%8s %s%6d%6d/%3d", variable.name.c_str(),
                     kTypeLetters[static_cast<std::size_t>(variable.type)], variable.length,
                     variable.recordWord, variable.bitOffset),
              lines, kVariableRows);
  }
}

void ListTables(COMRTI& rt) {
  if (rt.tables.entries.empty()) return;
  rtlist(rt, "Name     Type  Len   Address");
  rtlist(rt, "----     ----  ---   -------");
  int number = 0;
  for (const TableDirEntry& table : rt.tables.entries) {
    // The number goes up for unused tables too, since it must match the one passed to
    // NoteTableUse, counted from 1.
    const auto used = rt.xref.tables.find(++number);
    if (used == rt.xref.tables.end()) continue;
    ListEntry(rt,
              Format("%-8s %s%6" PRId64 "%10" PRIu32, table.name.c_str(),
                     kCellKindNames[static_cast<std::size_t>(table.cellKind)],
                     std::int64_t{table.rows} * table.columns, table.itfPosition),
              used->second, kTableRows);
  }
}

}  // namespace

void NoteVariableUse(COMRTI& rt, std::string_view name) {
  if (rt.run.xref) NoteUse(rt, rt.xref.variables[ToUpper(name)]);
}

void NoteTableUse(COMRTI& rt, int number) {
  if (rt.run.xref) NoteUse(rt, rt.xref.tables[number]);
}

void NoteUse(const COMRTI& rt, LineList& lines) {
  const std::int64_t line = rt.reader.line.number;
  if (rt.run.xref && (lines.empty() || lines.back() != line)) lines.push_back(line);
}

void rtxref(COMRTI& rt) {
  rtlist(rt, "Cross reference");
  ListPositions(rt);
  ListVariables(rt);
  ListTables(rt);
}

}  // namespace zq::compiler
