/*
 * Splits CSV text into rows of equal width; the file reader adds the checks for a missing,
 * unreadable or empty file.
 */
#include "framework/files/csv_files.h"

#include "framework/files/text_files.h"
#include "framework/messages/reports.h"
#include "framework/text/csv.h"
#include "platform/code_page.h"
#include "platform/file_system.h"

namespace zq {

std::optional<CsvTable> CsvRows(RunContext& run, std::string_view text) {
  // The text ends at its first null character; without one, find gives npos and substr keeps
  // everything.
  text = text.substr(0, text.find('\0'));
  CsvTable rows;
  for (std::size_t position = 0; position < text.size();) {
    rows.push_back(CsvLineFields(text, position));
    if (rows.back().size() != rows.front().size()) {
      ReportMessageWithText(run, Message::WrongColumnCount, "Row " + std::to_string(rows.size()));
      return std::nullopt;
    }
  }
  return rows;
}

std::optional<CsvTable> ReadCsvFile(RunContext& run, std::string_view path) {
  if (!platform::Files().Exists(path)) {
    ReportMessageWithPath(run, Message::FileNotFound, path);
    return std::nullopt;
  }
  const std::optional<std::string> text = ZQReadWholeFile(run, path, Encoding::Utf8);
  if (!text) return std::nullopt;
  std::optional<CsvTable> rows = CsvRows(run, *text);
  // An empty text passes CsvRows as a table without rows, so it is refused here, and callers can
  // rely on a first row.
  if (rows && rows->empty()) {
    ZQError(run, ScriptError::EmptyFile, Utf8ToWide(path));
    return std::nullopt;
  }
  return rows;
}

}  // namespace zq
