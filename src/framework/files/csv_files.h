// CSV tables read whole, from a text or from a file, every row as wide as the first.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

struct RunContext;

using CsvTable = std::vector<std::vector<std::string>>;

// Every row of the text. Nothing, after a report, when one has another width than the first.
std::optional<CsvTable> CsvRows(RunContext& run, std::string_view text);

// The rows of a CSV file, as UTF-8: at least one. Nothing after a report.
std::optional<CsvTable> ReadCsvFile(RunContext& run, std::string_view path);

}  // namespace zq
