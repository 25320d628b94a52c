/*
 * Scans CSV text character by character from a position the caller keeps, so that successive calls
 * walk through the fields. The line reader repeats the field reader until a field ends at
 * something other than a separator.
 */
#include "framework/text/csv.h"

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
      // Inside quotes, "a""b" gives a"b: the second quote of the pair is consumed here, so it does
      // not close the field.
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
      // A line feed that ends the text starts no further line.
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
  // An empty line still yields one empty field, and "a,," yields three.
  while (CsvNextField(text, position, fields.emplace_back()) == FieldEnd::Separator) {
  }
  return fields;
}

}  // namespace zq
