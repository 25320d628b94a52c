/*
 * Translates the table and column names of a script into the catalogue's own and queries the table
 * by them. A DbTable carries the request along: PPDbReadTable fills it from the script, and
 * PPDbFindTable corrects its name. That correction has to precede PPDbListColumns and PPDbSelect,
 * which use the name exactly as it stands. The catalogue queries use statements local to their
 * functions, while the statement for the rows belongs to the caller, who passes it to PPDbSelect
 * and then repeatedly to PPDbFetch.
 */
#include "preproc/database/tables.h"

#include <algorithm>
#include <utility>

#include "framework/text/run_text.h"
#include "preproc/database/connections.h"
#include "preproc/indexes.h"
#include "preproc/reader/reader.h"
#include "preproc/report.h"
#include "preproc/text_rules.h"

namespace zq::preproc {
namespace {

using platform::DbResult;
using platform::DbStatement;

// In UTF-16 units.
constexpr std::size_t kMaxCatalogueName = 511;
// A longer cell arrives cut and with a warning, and PPDbFetch still accepts its row.
constexpr std::size_t kMaxCell = 1499;

// Joins keyword and step for a report: "DBLOOP" and "fetch" give "DBLOOP fetch".
std::string Step(const DbTable& table, std::string_view step) {
  return std::string(table.command).append(" ").append(step);
}

// An index can serve as a file handle without having a database, for instance when its name has
// only just been added.
int CheckOpen(ZQPPVARS& pp, const PPIndex& file) {
  return file.database ? 0 : PPFail(pp, ScriptError::IndexNotSet, "The table file");
}

// A failure is reported from the connection, because ODBC keeps the message there when no
// statement handle came into being. The file must be open, as its database is dereferenced
// unchecked.
int Allocate(ZQPPVARS& pp, const DbTable& table, DbStatement& statement) {
  const platform::DbConnection& connection = table.file->database->connection;
  if (Succeeded(statement.Allocate(connection))) return 0;
  return PPOdbcFailure(pp, connection, Step(table, "allocate"));
}

// Unlike a cell, a name that was cut is of no use.
Row FetchName(ZQPPVARS& pp, DbStatement& statement, const std::string& step) {
  // Only plain success counts, so a warning is treated as a failure here, in contrast to
  // PPDbFetch.
  const DbResult result = statement.Fetch();
  if (result == DbResult::Success) return Row::Fetched;
  if (result == DbResult::NoData) return Row::None;
  PPOdbcFailure(pp, statement, step);
  return Row::Failed;
}

std::u16string Delimited(std::u16string_view name) {
  std::u16string delimited = u"\"";
  // A quote inside a name is doubled so that it does not end the name: a"b becomes "a""b".
  for (const char16_t unit : name) delimited.append(unit == u'"' ? 2 : 1, unit);
  return delimited + u'"';
}

}  // namespace

std::optional<DbTable> PPDbReadTable(ZQPPVARS& pp, std::string_view command) {
  const PPIndex* file = PPAddName(pp, Purpose::FileHandle);
  if (!file || CheckOpen(pp, *file) != 0 || PPMatchWord(pp, ";") != 0) return std::nullopt;
  // Stops at a ";" without consuming it, since the column arguments that may follow begin with it.
  const std::optional<std::string> name = PPGetText(pp, kMaxFileNameLength, ';');
  if (!name) return std::nullopt;
  return DbTable{command, file, TextToWide(pp.run, *name)};
}

int PPDbFindTable(ZQPPVARS& pp, DbTable& table) {
  DbStatement tables;
  // The file was open when its name was read, but a construct in a later argument may have closed
  // it since.
  if (CheckOpen(pp, *table.file) != 0 || Allocate(pp, table, tables) != 0) return -1;
  if (!Succeeded(tables.ListTables())) return PPOdbcFailure(pp, tables, Step(table, "tables"));
  tables.AddColumn(DbStatement::kTableNameColumn, kMaxCatalogueName);

  // The catalogue lists the sheet Sheet1 as "Sheet1$", and the script leaves the "$" out. Because
  // it is appended to the name itself, this function must be called only once for each DbTable.
  if (table.file->database->isWorkbook) table.name += u'$';
  const std::u16string wanted = FoldCase(table.name);
  while (FetchName(pp, tables, Step(table, "fetch")) == Row::Fetched) {
    const std::u16string_view name = tables.Text(DbStatement::kTableNameColumn);
    if (FoldCase(name) != wanted) continue;
    // The first match regardless of case wins: "prices" becomes "Prices" if the catalogue has it
    // so. The view belongs to the statement, so the text is copied before the statement goes.
    table.name = name;
    return 0;
  }
  return PPFailW(pp, ScriptError::UnableToOpenTable, table.name);
}

std::optional<std::vector<std::u16string>> PPDbListColumns(ZQPPVARS& pp, const DbTable& table,
                                                           std::string_view listStep,
                                                           std::string_view fetchStep) {
  DbStatement columns;
  if (Allocate(pp, table, columns) != 0) return std::nullopt;
  if (!Succeeded(columns.ListColumns(table.name))) {
    PPOdbcFailure(pp, columns, Step(table, listStep));
    return std::nullopt;
  }
  columns.AddColumn(DbStatement::kTableNameColumn, kMaxCatalogueName);
  columns.AddColumn(DbStatement::kColumnNameColumn, kMaxCatalogueName);

  std::vector<std::u16string> names;
  while (FetchName(pp, columns, Step(table, fetchStep)) == Row::Fetched) {
    // ODBC can treat the table's name as a pattern in which "_" matches any character, so a query
    // for A_1 may also bring the columns of AB1. The exact comparison drops those.
    if (columns.Text(DbStatement::kTableNameColumn) != table.name) continue;
    names.emplace_back(columns.Text(DbStatement::kColumnNameColumn));
  }
  // The loop also ends on a failed fetch, and a partial list must not pass for a complete one.
  if (Stopped(pp.run)) return std::nullopt;
  return names;
}

// Gives the catalogue's spelling, not the caller's. The text is moved out before its element is
// erased.
std::optional<std::u16string> TakeColumn(std::vector<std::u16string>& columns,
                                         std::u16string_view name) {
  const auto found = std::ranges::find(
      columns, FoldCase(name), [](const std::u16string& column) { return FoldCase(column); });
  if (found == columns.end()) return std::nullopt;
  std::u16string column = std::move(*found);
  columns.erase(found);
  return column;
}

int PPDbSelect(ZQPPVARS& pp, const DbTable& table, std::span<const std::u16string> columns,
               DbStatement& statement) {
  // The columns "a" and "b" of "T" give SELECT "a", "b" FROM "T". At least one column is needed,
  // or nothing would stand between SELECT and FROM.
  std::u16string query = u"SELECT ";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    query += Delimited(columns[i]) + (i + 1 < columns.size() ? u", " : u" ");
  }
  query += u"FROM " + Delimited(table.name);

  if (Allocate(pp, table, statement) != 0) return -1;
  if (!Succeeded(statement.Execute(std::move(query)))) {
    return PPOdbcFailure(pp, statement, Step(table, "execute"));
  }
  // Columns are numbered from 1 in the order of the query, which is the numbering that callers
  // pass to Text.
  for (std::size_t column = 1; column <= columns.size(); ++column) {
    statement.AddColumn(column, kMaxCell);
  }
  return 0;
}

Row PPDbFetch(ZQPPVARS& pp, DbStatement& statement, std::string_view warningStep,
              std::string_view failureStep) {
  const DbResult result = statement.Fetch();
  // The end of the rows is not a success either, so it has to be sorted out before the test below
  // reports a failure.
  if (result == DbResult::NoData) return Row::None;
  if (result == DbResult::SuccessWithInfo && !warningStep.empty()) {
    PPReportOdbcError(pp, statement, warningStep);
  }
  if (!Succeeded(result)) PPOdbcFailure(pp, statement, failureStep);
  // PPOdbcFailure has stopped the run after a failed fetch, which shows here as Failed. A run
  // stopped for another reason ends the caller's loop in the same way, even if a row was fetched.
  return PumpMessages(pp.run) ? Row::Failed : Row::Fetched;
}

}  // namespace zq::preproc
