// Loops over the rows of a table. Each loop owns its query, so loops may nest on one file, one
// table and, after a *PUSH, even one name.

#include <algorithm>
#include <utility>

#include "framework/text/run_text.h"
#include "framework/text/strings.h"
#include "preproc/arithmetic.h"
#include "preproc/database/connections.h"
#include "preproc/database/database_commands.h"
#include "preproc/database/tables.h"
#include "preproc/indexes.h"
#include "preproc/loops.h"
#include "preproc/reader/reader.h"
#include "preproc/report.h"
#include "preproc/text_rules.h"

namespace zq::preproc {
namespace {

using ColumnNames = std::vector<std::u16string>;

// columns := [";" column {"," column}]
int ReadColumnList(ZQPPVARS& pp, ColumnNames& columns) {
  // Without a ";" the list stays empty, which OpenCursor takes as a request for all columns.
  if (!PPMatchChar(pp, ';')) return 0;
  do {
    const std::optional<std::string> name = PPGetText(pp, kMaxColumnNameLength, ',');
    if (!name) return -1;
    // Tested before the name is added, so the list never grows beyond the limit.
    if (columns.size() >= kMaxTableColumns.most) return PPFailLimit(pp, kMaxTableColumns);
    columns.push_back(TextToWide(pp.run, *name));
  } while (PPMatchChar(pp, ','));
  return 0;
}

// Replaces each name by the catalogue's spelling, keeping the script's order. TakeColumn removes
// what it finds from the catalogue list, so a column listed twice, as in "price,PRICE", is not
// located the second time, unless the table has two columns whose names differ only in case.
int FindListedColumns(ZQPPVARS& pp, const DbTable& table, ColumnNames& columns) {
  std::optional<ColumnNames> catalogue = PPDbListColumns(pp, table, "columns", "bind");
  if (!catalogue) return -1;
  for (std::u16string& column : columns) {
    std::optional<std::u16string> found = TakeColumn(*catalogue, column);
    if (!found) return PPFailW(pp, ScriptError::ColumnNotLocated, column);
    column = std::move(*found);
  }
  return 0;
}

int FindAllColumns(ZQPPVARS& pp, const DbTable& table, ColumnNames& columns) {
  std::optional<ColumnNames> catalogue = PPDbListColumns(pp, table, "columns(2)", "fetch(2)");
  if (!catalogue) return -1;
  // These names did not pass through ReadColumnList, so the limit has to be applied here as well.
  if (catalogue->size() > kMaxTableColumns.most) return PPFailLimit(pp, kMaxTableColumns);
  columns = std::move(*catalogue);
  return 0;
}

// With no columns listed, all are taken.
std::unique_ptr<TableCursor> OpenCursor(ZQPPVARS& pp, DbTable table, ColumnNames columns) {
  // Must come first: the column lists are matched against the exact name that this call puts into
  // the table.
  if (PPDbFindTable(pp, table) != 0) return nullptr;
  if ((columns.empty() ? FindAllColumns : FindListedColumns)(pp, table, columns) != 0) {
    return nullptr;
  }
  auto cursor = std::make_unique<TableCursor>();
  cursor->file = table.file;
  if (PPDbSelect(pp, table, columns, cursor->statement) != 0) return nullptr;
  // Stored in the order of the query and with case folded, so that ReadCell can search by name and
  // turn the position into the number of the result's column.
  for (const std::u16string& column : columns) cursor->columns.push_back(FoldCase(column));
  return cursor;
}

// Fetches as many rows as the start row says, which leaves the last of them current: a start row
// of 3 skips two rows and stays on the third. As even a start row of 1 needs one fetch, a loop
// over a table without rows fails here.
int FetchStartRow(ZQPPVARS& pp, TableCursor& cursor, std::int32_t startRow) {
  for (std::int32_t fetched = 0; fetched < startRow; ++fetched) {
    if (PPDbFetch(pp, cursor.statement, "DBLOOP fetch(3)", "DBLOOP fetch(4)") != Row::Fetched) {
      return PPFail(pp, ScriptError::NotEnoughRows, "DBLOOP start");
    }
  }
  return 0;
}

// Asked both before and after a column's name is read, so that ReadCell never dereferences a
// cursor that is gone.
int CheckRunning(ZQPPVARS& pp, const PPIndex& loopIndex) {
  if (RunningCursor(pp, loopIndex)) return 0;
  return PPFail(pp, ScriptError::IndexNotSet, "The table name");
}

int ReadCell(ZQPPVARS& pp, const PPIndex& loopIndex, std::optional<char> terminator,
             std::string& cell) {
  if (CheckRunning(pp, loopIndex) != 0 || PPMatchWord(pp, ".") != 0) return -1;
  const std::optional<std::string> name = PPGetText(pp, kMaxColumnNameLength, terminator);
  // A construct in the name may have ended the loop.
  if (!name || CheckRunning(pp, loopIndex) != 0) return -1;

  // Fetched only now, because a reference taken before the name was read could point to the cursor
  // of a loop that has since ended.
  const TableCursor& cursor = *RunningCursor(pp, loopIndex);
  const auto column = std::ranges::find(cursor.columns, FoldCase(pp.run, *name));
  if (column == cursor.columns.end()) return PPFail(pp, ScriptError::TableColumnNotFound, *name);
  // The terminator, if the reader stands on it, is left to the caller; otherwise the construct has
  // to close here.
  if (!(terminator && At(pp, *terminator)) && PPCheckClose(pp) != 0) return -1;

  // The result's columns count from 1: with the columns "name" and "price" in the cursor, "price"
  // has position 1 and is read as column 2.
  const auto number = static_cast<std::size_t>(column - cursor.columns.begin()) + 1;
  cell = Trim(WideToText(pp.run, cursor.statement.Text(number)));
  return 0;
}

}  // namespace

// *DBLOOP name "=" ["(" start-row ")"] handle ";" table columns
int PPDbLoop(ZQPPVARS& pp) {
  PPLoop loop{.kind = LoopKind::Table, .index = PPReadTarget(pp, Purpose::TableLoop), .round = 1};
  if (!loop.index || PPMatchWord(pp, "=") != 0) return -1;
  // PPArith is called only on a "(", so that a handle's name is not taken for arithmetic.
  const std::optional<std::int32_t> startRow = At(pp, '(') ? PPArith(pp) : 1;
  if (!startRow) return -1;
  // With 0 or less, FetchStartRow would fetch nothing and the loop would begin without a current
  // row.
  if (*startRow < 1) return PPFail(pp, ScriptError::FaultyLoop, "DBLOOP start row");
  std::optional<DbTable> table = PPDbReadTable(pp, "DBLOOP");
  ColumnNames columns;
  if (!table || ReadColumnList(pp, columns) != 0) return -1;

  // The query is started before the loop is opened, so if it fails no loop is left behind in
  // pp.loops.
  loop.cursor = OpenCursor(pp, std::move(*table), std::move(columns));
  if (!loop.cursor || PPOpenLoop(pp, std::move(loop)) != 0) return -1;
  // The loop has been moved from, so its cursor is reached through pp.loops.
  return FetchStartRow(pp, *pp.loops.back().cursor, *startRow);
}

// *DBEND name
int PPDbEnd(ZQPPVARS& pp) {
  const PPIndex* index = PPAddName(pp, Purpose::TableLoop);
  if (!index) return -1;
  // Only the innermost loop can be ended, and only by its own index; a loop of another kind has no
  // cursor and is refused too.
  if (pp.loops.empty() || pp.loops.back().index != index || !pp.loops.back().cursor) {
    return PPFail(pp, ScriptError::FaultyLoop, "*DBEND");
  }

  PPLoop& loop = pp.loops.back();
  // In the last round no further row is fetched, even if the table has more, and the loop ends as
  // it would after its final row.
  const Row row = loop.lastRound
                      ? Row::None
                      : PPDbFetch(pp, loop.cursor->statement, "DBEND fetch (1)", "DBEND fetch (2)");
  // The loop stays in pp.loops together with its query.
  if (row == Row::Failed) return -1;
  if (row == Row::Fetched) {
    PPGoRound(pp);
    return 0;
  }
  if (PPCheckPushLevel(pp) != 0) return -1;
  // The cursor is taken out first because pop_back destroys the loop, and the statement must
  // outlive it to be freed with a report. After pop_back the reference `loop` must not be used.
  const std::unique_ptr<TableCursor> cursor = std::move(loop.cursor);
  pp.loops.pop_back();
  return PPDbFree(pp, cursor->statement, {"DBEND end", "DBEND free"});
}

std::optional<std::string> PPTableColumnValue(ZQPPVARS& pp, const PPIndex& loopIndex,
                                              std::optional<char> terminator) {
  std::string cell;
  // The cell is a copy, so constructs expanded from it may fetch another row or end the loop
  // without changing the text being expanded.
  if (ReadCell(pp, loopIndex, terminator, cell) != 0) return std::nullopt;
  if (pp.run.noPpInDb) return cell;
  return PPExpandText(pp, std::move(cell));
}

}  // namespace zq::preproc
