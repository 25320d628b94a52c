#include "formats/raw_data/csv_lines.h"

#include <algorithm>
#include <optional>

#include "formats/raw_data/text_lines.h"
#include "framework/text/csv.h"
#include "framework/text/strings.h"
#include "platform/code_page.h"

namespace zq {
namespace {

// Far beyond any real line, and within the reach of the 32-bit field starts.
constexpr std::size_t kMaxLineBytes = std::size_t{1} << 28;

// One line of the file as 8-bit text, whatever its quotes say.
std::optional<std::string_view> NextPhysicalLine(RunContext& run, ByteStream& stream,
                                                 CsvReader& csv) {
  const bool wide = csv.encoding == Encoding::Utf16;
  std::optional<std::string_view> line =
      TakeLine(run, stream, wide ? LineEnd::WideLineFeed : LineEnd::LineFeed, kMaxLineBytes);
  if (line && wide) {
    DecodeUtf16(*line, csv.wideLine);
    csv.converted = WideToUtf8(csv.wideLine);
    line = csv.converted;
  }
  if (line && line->ends_with('\r')) line->remove_suffix(1);
  return line;
}

bool IsPlain(std::string_view line) {
  return std::ranges::none_of(std::string_view("\"\r\0", 3),
                              [&](char c) { return line.find(c) != std::string_view::npos; });
}

// Free of branches, as the lengths of the fields follow no pattern.
void SplitPlainLine(std::string_view line, CsvReader& csv) {
  if (csv.starts.size() < line.size() + 2) csv.starts.resize(line.size() + 2);
  std::uint32_t* const starts = csv.starts.data();
  const char separator = csv.separator;
  std::size_t count = 1;
  std::uint32_t next = 0;
  starts[0] = 0;
  for (const char c : line) {
    starts[count] = ++next;
    count += c == separator;
  }
  starts[count] = next + 1;
  csv.text = line.data();
  csv.fieldCount = count;
}

// Gathers in `joined` the lines up to the first that ends outside quotes.
void JoinQuotedLines(RunContext& run, ByteStream& stream, std::string_view first, CsvReader& csv) {
  csv.joined.clear();
  bool inQuotes = false;
  for (std::optional<std::string_view> line = first; line;
       line = NextPhysicalLine(run, stream, csv)) {
    csv.joined += *line;
    inQuotes ^= std::ranges::count(*line, '"') % 2 != 0;
    if (!inQuotes || csv.joined.size() > kMaxLineBytes) break;
    csv.joined += ' ';
  }
  std::erase(csv.joined, '\0');
  csv.unclosedQuote = inQuotes;
}

void SplitQuotedLine(CsvReader& csv) {
  csv.unquoted.clear();
  csv.starts.assign(1, 0);
  std::size_t position = 0;
  FieldEnd end = FieldEnd::Separator;
  while (end == FieldEnd::Separator) {
    end = CsvNextField(csv.joined, position, csv.field, csv.separator);
    csv.unquoted += csv.field;
    csv.unquoted += csv.separator;
    csv.starts.push_back(static_cast<std::uint32_t>(csv.unquoted.size()));
  }
  csv.text = csv.unquoted.data();
  csv.fieldCount = csv.starts.size() - 1;
}

}  // namespace

ReadResult ReadCsvLine(RunContext& run, ByteStream& stream, CsvReader& csv) {
  csv.fieldCount = 0;
  const std::optional<std::string_view> line = NextPhysicalLine(run, stream, csv);
  if (!line) return EndOrFailure(stream);

  const bool plain = IsPlain(*line);
  if (!plain) JoinQuotedLines(run, stream, *line, csv);
  if (stream.failed) return ReadResult::Failed;
  if (csv.separator == '\0') csv.separator = CSV_DetectSeparator(plain ? *line : csv.joined);
  if (plain) {
    SplitPlainLine(*line, csv);
  } else {
    SplitQuotedLine(csv);
  }
  return ReadResult::Record;
}

char CSV_DetectSeparator(std::string_view line) {
  std::ptrdiff_t tabsOverCommas = 0;
  bool inQuotes = false;
  for (const char c : line) {
    inQuotes ^= c == '"';
    if (!inQuotes) tabsOverCommas += (c == '\t') - (c == ',');
  }
  return tabsOverCommas > 0 ? '\t' : ',';
}

std::string_view TrimmedCsvField(const CsvReader& csv, std::size_t index) {
  const bool alreadyTrimmed = csv.text == csv.unquoted.data();
  return alreadyTrimmed ? csv.Field(index) : Trim(csv.Field(index));
}

std::u16string WideCsvField(const CsvReader& csv, std::size_t index) {
  return DecodeBytes(TrimmedCsvField(csv, index), csv.encoding);
}

bool IsBlankCsvLine(const CsvReader& csv) {
  for (std::size_t i = 0; i < csv.fieldCount; ++i) {
    if (!TrimmedCsvField(csv, i).empty()) return false;
  }
  return true;
}

}  // namespace zq
