#include "formats/raw_data/csv_lines.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <optional>

#include "formats/raw_data/text_lines.h"
#include "framework/text/csv.h"
#include "framework/text/strings.h"
#include "platform/code_page.h"

namespace zq {
namespace {

// Far beyond any real line, and within the reach of the 32-bit field starts.
constexpr std::size_t kMaxLineBytes = std::size_t{1} << 28;

// Separators are found in blocks of this many bytes, and their fields are added from steps of
// half a block.
constexpr std::size_t kBlockBytes = sizeof(__m128i);
constexpr std::size_t kStepBytes = kBlockBytes / 2;

// The fields that begin behind the separators of one step, counted from the step's first byte. The
// starts fill whole vectors, so that they are moved into place by whole vectors.
struct StepFields {
  std::array<std::uint32_t, kStepBytes> starts;
  std::uint32_t count;
};

// By the bits of the step's separators, byte i as bit i.
constexpr auto kStepFields = [] {
  std::array<StepFields, 1 << kStepBytes> all{};
  for (std::size_t bits = 0; bits < all.size(); ++bits) {
    for (std::uint32_t byte = 0; byte < kStepBytes; ++byte) {
      if (bits >> byte & 1) all[bits].starts[all[bits].count++] = byte + 1;
    }
  }
  return all;
}();

// Bit i tells whether byte i is the separator.
unsigned SeparatorBits(__m128i bytes, __m128i separators) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, separators)));
}

// Writes the starts of a step's fields behind the `count` so far, and perhaps some unused ones
// beyond them, which later fields overwrite; returns the new count. Each lane of `step` holds where
// the step begins in the line.
std::size_t AddStepFields(std::uint32_t* starts, std::size_t count, __m128i step, unsigned bits) {
  const StepFields& fields = kStepFields[bits];
  const auto* from = reinterpret_cast<const __m128i*>(fields.starts.data());
  auto* to = reinterpret_cast<__m128i*>(starts + count + 1);
  _mm_storeu_si128(to, _mm_add_epi32(_mm_loadu_si128(from), step));
  _mm_storeu_si128(to + 1, _mm_add_epi32(_mm_loadu_si128(from + 1), step));
  return count + fields.count;
}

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
  if (line) ++csv.physicalLines;
  return line;
}

bool IsPlain(std::string_view line) {
  return std::ranges::none_of(std::string_view("\"\r\0", 3),
                              [&](char c) { return line.find(c) != std::string_view::npos; });
}

void BeginFields(std::size_t lineBytes, CsvReader& csv) {
  if (csv.starts.size() < lineBytes + 2) csv.starts.resize(lineBytes + 2);
  csv.starts[0] = 0;
  csv.fieldCount = 0;
}

// Adds the fields that a separator ends, in a text without quotes that follows those so far. Free
// of branches, as the lengths of the fields follow no pattern.
void AddEndedFields(std::string_view text, CsvReader& csv) {
  constexpr unsigned kStepMask = (1u << kStepBytes) - 1;
  std::uint32_t* const starts = csv.starts.data();
  const __m128i separators = _mm_set1_epi8(csv.separator);
  const __m128i halfBlock = _mm_set1_epi32(kStepBytes);
  std::size_t count = csv.fieldCount;
  std::uint32_t next = starts[count];
  for (; text.size() >= kBlockBytes; text.remove_prefix(kBlockBytes), next += kBlockBytes) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data()));
    const unsigned bits = SeparatorBits(bytes, separators);
    const __m128i step = _mm_set1_epi32(static_cast<int>(next));
    count = AddStepFields(starts, count, step, bits & kStepMask);
    count = AddStepFields(starts, count, _mm_add_epi32(step, halfBlock), bits >> kStepBytes);
  }
  for (const char c : text) {
    starts[count + 1] = ++next;
    count += c == csv.separator;
  }
  csv.fieldCount = count;
}

void SplitPlainLine(std::string_view line, CsvReader& csv) {
  BeginFields(line.size(), csv);
  AddEndedFields(line, csv);
  csv.starts[++csv.fieldCount] = static_cast<std::uint32_t>(line.size() + 1);
  csv.text = line.data();
}

// Gathers in `joined` the lines up to the first that ends outside quotes. True when that is not the
// first line.
bool JoinQuotedLines(RunContext& run, ByteStream& stream, std::string_view first, CsvReader& csv) {
  csv.joined.clear();
  bool inQuotes = false;
  bool several = false;
  for (std::optional<std::string_view> line = first; line;
       line = NextPhysicalLine(run, stream, csv)) {
    csv.joined += *line;
    inQuotes ^= std::ranges::count(*line, '"') % 2 != 0;
    several |= inQuotes;
    if (!inQuotes || csv.joined.size() > kMaxLineBytes) break;
    csv.joined += '\n';
  }
  std::erase(csv.joined, '\0');
  return several;
}

// Whether a quote is never closed, or quotes that hold a line end do not enclose a whole field, as
// when two respondents each give a size in inches. The lines between would vanish into one field.
bool HasStrayQuote(std::string_view text, char separator) {
  const auto isFieldEdge = [&](std::size_t at) { return at == text.npos || text[at] == separator; };
  for (std::size_t open = text.find('"'); open != text.npos;) {
    std::size_t close = text.find('"', open + 1);
    while (close != text.npos && text.substr(close + 1).starts_with('"'))
      close = text.find('"', close + 2);
    if (close == text.npos) return true;
    if (text.substr(open, close - open).find('\n') != text.npos &&
        !(isFieldEdge(text.substr(0, open).find_last_not_of(' ')) &&
          isFieldEdge(text.find_first_not_of(" \r", close + 1)))) {
      return true;
    }
    open = text.find('"', close + 1);
  }
  return false;
}

// The whole fields at the start of the text that have nothing to be unquoted, trimmed or dropped.
std::string_view PlainFields(std::string_view text, char separator) {
  const auto special =
      std::ranges::find_if(text, [](char c) { return c == '"' || c == ' ' || c == '\r'; });
  const std::string_view plain(text.begin(), special);
  const std::size_t last = plain.rfind(separator);
  return plain.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

// Most such lines have a few texts among many numbers, so the plain stretches are taken whole.
void SplitQuotedLine(CsvReader& csv) {
  const std::string_view line = csv.joined;
  BeginFields(line.size(), csv);
  csv.unquoted.clear();
  std::size_t position = 0;
  FieldEnd end = FieldEnd::Separator;
  while (end == FieldEnd::Separator) {
    const std::string_view plain = PlainFields(line.substr(position), csv.separator);
    AddEndedFields(plain, csv);
    position += plain.size();
    end = CsvNextField(line, position, csv.field, csv.separator);
    csv.unquoted.append(plain).append(csv.field).push_back(csv.separator);
    csv.starts[++csv.fieldCount] = static_cast<std::uint32_t>(csv.unquoted.size());
  }
  csv.text = csv.unquoted.data();
}

}  // namespace

ReadResult ReadCsvLine(RunContext& run, ByteStream& stream, CsvReader& csv) {
  csv.fieldCount = 0;
  const std::optional<std::string_view> line = NextPhysicalLine(run, stream, csv);
  if (!line) return EndOrFailure(stream);
  csv.lineNumber = csv.physicalLines;

  const bool plain = IsPlain(*line);
  const bool severalLines = !plain && JoinQuotedLines(run, stream, *line, csv);
  if (stream.failed) return ReadResult::Failed;
  if (csv.separator == '\0') csv.separator = CSV_DetectSeparator(plain ? *line : csv.joined);
  csv.strayQuote = severalLines && HasStrayQuote(csv.joined, csv.separator);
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
