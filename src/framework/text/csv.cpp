#include "framework/text/csv.h"

#include "framework/files/text_files.h"
#include "framework/messages/reports.h"
#include "platform/code_page.h"

namespace zq {

FieldEnd CsvNextField(std::string_view text, std::size_t& position, std::string& field,
                      char separator) {
  const auto peek = [&] { return position < text.size() ? text[position] : '\0'; };
  field.clear();
  FieldEnd end = FieldEnd::Text;
  bool quoted = false;
  while (const char c = peek()) {
    ++position;
    if (c == '\r') continue;
    if (c == '"') {
      if (quoted && peek() == '"') {
        field.push_back(text[position++]);
      } else {
        quoted = !quoted;
      }
    } else if (quoted) {
      field.push_back(c == '\n' ? ' ' : c);
    } else if (c == separator) {
      end = FieldEnd::Separator;
      break;
    } else if (c == '\n') {
      if (peek()) end = FieldEnd::Line;
      break;
    } else if (c != ' ' || !field.empty()) {
      field.push_back(c);
    }
  }
  while (!field.empty() && field.back() == ' ') field.pop_back();
  return end;
}

std::vector<std::string> CsvLineFields(std::string_view text, std::size_t& position) {
  std::vector<std::string> fields;
  while (CsvNextField(text, position, fields.emplace_back()) == FieldEnd::Separator) {
  }
  return fields;
}

std::optional<CsvTable> CsvRows(RunContext& run, std::string_view text) {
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
  if (rows && rows->empty()) {
    ZQError(run, ScriptError::EmptyFile, Utf8ToWide(path));
    return std::nullopt;
  }
  return rows;
}

}  // namespace zq
