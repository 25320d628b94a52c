// What the table commands share: finding a table and its columns in the catalogue, and querying it.
//
// A command reads all its arguments before it turns to the database, because a construct among them
// may open or close files. `command` is its keyword, which begins the name of each step reported.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/database.h"
#include "preproc/state.h"

namespace zq::preproc {

inline constexpr std::size_t kMaxColumnNameLength = 1024;

struct DbTable {
  std::string_view command;
  const PPIndex* file = nullptr;
  std::u16string name;
};

// Reads `handle ";" table`, giving the name as the script wrote it.
std::optional<DbTable> PPDbReadTable(ZQPPVARS& pp, std::string_view command);

// Gives the name the catalogue's form; that of a workbook's sheet ends in "$".
[[nodiscard]] int PPDbFindTable(ZQPPVARS& pp, DbTable& table);

// The names of the table's columns, in its own order. The steps are those of asking and fetching.
std::optional<std::vector<std::u16string>> PPDbListColumns(ZQPPVARS& pp, const DbTable& table,
                                                           std::string_view listStep,
                                                           std::string_view fetchStep);

// Takes the column of that name, whatever its case, out of the list.
std::optional<std::u16string> TakeColumn(std::vector<std::u16string>& columns,
                                         std::u16string_view name);

// Starts a query of every row, with the columns in the order given.
[[nodiscard]] int PPDbSelect(ZQPPVARS& pp, const DbTable& table,
                             std::span<const std::u16string> columns,
                             platform::DbStatement& statement);

enum class Row { Fetched, None, Failed };

// Fetches the next row. One that comes with a warning is used, after a report unless
// `warningStep` is empty.
Row PPDbFetch(ZQPPVARS& pp, platform::DbStatement& statement, std::string_view warningStep,
              std::string_view failureStep);

}  // namespace zq::preproc
