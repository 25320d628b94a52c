// The commands that put one question to a table and give an index the answer.

#include <utility>
#include <variant>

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

using platform::DbStatement;

// The result is held by reference, so the answer reaches the very index that was read first, even
// though the later arguments may add indexes of their own.
struct Lookup {
  PPIndex& result;
  // Holds the name as the script wrote it until PPDbFindTable puts the catalogue's form in its
  // place.
  DbTable table;
};

// A number, or a text with its case folded.
using SearchValue = std::variant<std::int32_t, std::u16string>;

// lookup := name "=" handle ";" table
std::optional<Lookup> ReadLookup(ZQPPVARS& pp, std::string_view command) {
  PPIndex* result = PPReadTarget(pp, Purpose::Plain);
  if (!result || PPMatchWord(pp, "=") != 0) return std::nullopt;
  std::optional<DbTable> table = PPDbReadTable(pp, command);
  if (!table) return std::nullopt;
  return Lookup{*result, std::move(*table)};
}

// The terminator is left unread for the caller: PPDbFindRow passes '=' and then matches the "="
// itself. PPDbColumn passes none, since the column is its last argument.
std::optional<std::u16string> ReadColumn(ZQPPVARS& pp, std::optional<char> terminator) {
  if (PPMatchWord(pp, ";") != 0) return std::nullopt;
  const std::optional<std::string> name = PPGetText(pp, kMaxColumnNameLength, terminator);
  if (!name) return std::nullopt;
  return TextToWide(pp.run, *name);
}

// A name not met before is added here without a text, so PPIndexText reports it as not set and the
// command fails.
std::optional<std::string> ReadIndexText(ZQPPVARS& pp) {
  const PPIndex* index = PPAddName(pp, Purpose::Plain);
  return index ? PPIndexText(pp, *index) : std::nullopt;
}

// search-value := expression | quoted-text | name
std::optional<SearchValue> ReadSearchValue(ZQPPVARS& pp) {
  // Only a value that begins with a digit or an opening bracket is compared as a number. An index
  // is compared by its text, even when it holds a number: if it holds 7, the cell has to read "7".
  if (IsDigit(Current(pp)) || AtOpenBracket(pp)) {
    const std::optional<std::int32_t> number = PPArith(pp);
    if (!number) return std::nullopt;
    return *number;
  }
  const std::optional<std::string> text =
      At(pp, '\'') ? PPGetText(pp, kMaxTextLength) : ReadIndexText(pp);
  if (!text) return std::nullopt;
  return FoldCase(pp.run, *text);
}

// A cell that yields no integer gives an empty optional, which equals no number, so a search for 0
// passes over it. A text must equal the whole cell apart from case; blanks around the cell are not
// trimmed and count as a difference.
bool Matches(const SearchValue& value, std::u16string_view cell) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) {
    return PPParseInteger(WideToUtf8(cell)) == *number;
  }
  return FoldCase(cell) == std::get<std::u16string>(value);
}

// The fetching loops end in the same way after the last row and after a failure, and the answer is
// then incomplete. Asking whether the run has stopped tells the two apart, and leaves the index as
// it was after a failure.
int Answer(ZQPPVARS& pp, const Lookup& lookup, std::int64_t answer, DbStatement& statement) {
  if (Stopped(pp.run)) return -1;
  // Rows are counted in 64 bits, but an index holds 32, hence the conversion.
  PPSetIndexNumber(lookup.result, Wrapped(answer));
  // ReleaseSteps holds only views; the joined name is a temporary that lasts until PPDbFree has
  // returned.
  return PPDbFree(pp, statement, {"DBCOLUMN", std::string(lookup.table.command) + " free"});
}

// The number of the first matching row, or 0.
std::int64_t FindRow(ZQPPVARS& pp, DbStatement& statement, const SearchValue& value) {
  // The number goes up only after a row that did not match, so a match in the third row fetched
  // gives 3. Counting from 1 keeps 0 free for no match.
  for (std::int64_t row = 1;
       PPDbFetch(pp, statement, "DBFINDROW fetch(3)", "DBFINDROW fetch(4)") == Row::Fetched;
       ++row) {
    if (Matches(value, statement.Text(1))) return row;
  }
  return 0;
}

}  // namespace

// *DBCOLUMN lookup ";" column
int PPDbColumn(ZQPPVARS& pp) {
  std::optional<Lookup> lookup = ReadLookup(pp, "DBCOLUMN");
  if (!lookup) return -1;
  const std::optional<std::u16string> name = ReadColumn(pp, std::nullopt);
  if (!name || PPDbFindTable(pp, lookup->table) != 0) return -1;

  auto columns = PPDbListColumns(pp, lookup->table, "columns", "fetch (2)");
  if (!columns) return -1;
  // A column that is missing is an answer here, not an error, whereas PPDbFindRow fails on it.
  PPSetIndexNumber(lookup->result, TakeColumn(*columns, *name) ? 1 : 0);
  return 0;
}

// *DBFINDROW lookup ";" column "=" search-value
int PPDbFindRow(ZQPPVARS& pp) {
  std::optional<Lookup> lookup = ReadLookup(pp, "DBFINDROW");
  if (!lookup) return -1;
  const std::optional<std::u16string> name = ReadColumn(pp, '=');
  if (!name || PPMatchWord(pp, "=") != 0) return -1;
  const std::optional<SearchValue> value = ReadSearchValue(pp);
  if (!value || PPDbFindTable(pp, lookup->table) != 0) return -1;

  auto columns = PPDbListColumns(pp, lookup->table, "columns", "fetch(2)");
  if (!columns) return -1;
  const std::optional<std::u16string> column = TakeColumn(*columns, *name);
  if (!column) return PPFailW(pp, ScriptError::ColumnNotLocated, *name);

  DbStatement statement;
  // The query has this one column, which is why FindRow reads every cell as column 1.
  if (PPDbSelect(pp, lookup->table, {&*column, 1}, statement) != 0) return -1;
  return Answer(pp, *lookup, FindRow(pp, statement, *value), statement);
}

// *DBLINES lookup
int PPDbLines(ZQPPVARS& pp) {
  std::optional<Lookup> lookup = ReadLookup(pp, "DBLINES");
  if (!lookup || PPDbFindTable(pp, lookup->table) != 0) return -1;
  const auto columns = PPDbListColumns(pp, lookup->table, "columns", "fetch(2)");
  if (!columns) return -1;
  // The list can be empty without any failure having been reported. It must be caught here,
  // because first(1) below requires at least one element.
  if (columns->empty()) {
    return PPOdbcFailure(pp, lookup->table.file->database->connection, "DBLINES fetch(2)");
  }

  DbStatement statement;
  // One column is enough to count rows, and it spares fetching the other cells.
  if (PPDbSelect(pp, lookup->table, std::span(*columns).first(1), statement) != 0) return -1;
  // The empty warning step means that a row fetched with a warning is counted without a report.
  std::int64_t rows = 0;
  while (PPDbFetch(pp, statement, /*warningStep=*/"", "DBLINES fetch(3)") == Row::Fetched) ++rows;
  return Answer(pp, *lookup, rows, statement);
}

}  // namespace zq::preproc
