// Survey data in CSV form, read a line at a time. The fields of a line without quotes stay where
// they lie in the read buffer; only a line with quotes is rewritten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/raw_data/byte_stream.h"
#include "framework/files/text_files.h"

namespace zq {

// A view of a reader's current line.
struct CsvFields {
  const char* text;
  const std::uint32_t* starts;
  std::size_t count;

  // Perhaps with blanks around it; empty beyond the line's last field.
  std::string_view operator[](std::size_t index) const {
    if (index >= count) return {};
    return {text + starts[index], starts[index + 1] - starts[index] - 1};
  }
};

struct CsvReader {
  Encoding encoding = Encoding::Ansi;  // Of the file.
  char separator = '\0';               // Detected from the first line.
  bool strayQuote = false;             // The current line has swallowed those behind it.
  std::int64_t physicalLines = 0;      // Of the file, read so far.
  std::int64_t lineNumber = 0;  // Of the file, counted from 1, where the current line begins.

  // The current line: field i begins at starts[i], and one separator stands between it and the
  // next.
  const char* text = nullptr;
  std::size_t fieldCount = 0;
  std::vector<std::uint32_t> starts;

  // Storage that is reused from line to line.
  std::u16string wideLine;
  std::string converted;
  std::string joined;
  std::string field;
  std::string unquoted;

  CsvFields Fields() const { return {text, starts.data(), fieldCount}; }
  std::string_view Field(std::size_t index) const { return Fields()[index]; }
};

[[nodiscard]] ReadResult ReadCsvLine(RunContext& run, ByteStream& stream, CsvReader& csv);

// TAB when it gives the line more fields than a comma does, else a comma.
char CSV_DetectSeparator(std::string_view line);

// A field of the current line without the blanks around it that no quotes protect.
std::string_view TrimmedCsvField(const CsvReader& csv, std::size_t index);

// The same as UTF-16. Without a byte-order mark, text that is not valid UTF-8 is taken as ANSI.
std::u16string WideCsvField(const CsvReader& csv, std::size_t index);

bool IsBlankCsvLine(const CsvReader& csv);

}  // namespace zq
