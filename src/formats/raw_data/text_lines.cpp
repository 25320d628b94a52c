#include "formats/raw_data/text_lines.h"

#include <algorithm>
#include <optional>

namespace zq {
namespace {

// Both return the number of columns filled.
std::size_t CopyColumns(std::string_view line, std::span<char> columns) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  const std::string_view head = line.substr(0, columns.size());
  if (head.find('\r') == std::string_view::npos && head.find('\0') == std::string_view::npos) {
    std::ranges::copy(head, columns.begin());
    return head.size();
  }
  std::size_t count = 0;
  for (const char c : line) {
    if (c != '\r' && count < columns.size()) columns[count++] = c == '\0' ? ' ' : c;
  }
  return count;
}

std::size_t CopyColumns(std::string_view line, std::span<char16_t> columns) {
  std::size_t count = 0;
  for (std::size_t at = 0; at + 1 < line.size() && count < columns.size(); at += 2) {
    const char16_t unit = WideUnitAt(line, at);
    if (unit != u'\r') columns[count++] = unit;
  }
  return count;
}

template <typename Char>
ReadResult ReadColumns(RunContext& run, DataFileDesc& file, LineEnd lineEnd,
                       std::span<Char> columns) {
  while (const std::optional<std::string_view> line =
             TakeLine(run, file.stream, lineEnd, kRawBufferBytes * sizeof(Char))) {
    const std::size_t count = CopyColumns(*line, columns);
    if (count == 0) {
      ++file.blankLines;
      continue;
    }
    std::ranges::fill(columns.subspan(count), Char{' '});
    ++file.linesRead;
    return ReadResult::Record;
  }
  return EndOrFailure(file.stream);
}

}  // namespace

Encoding SkipByteOrderMark(RunContext& run, ByteStream& stream) {
  const std::string_view start = PeekBytes(run, stream, kUtf8Mark.size());
  if (start == kUtf8Mark) {
    SkipBytes(run, stream, kUtf8Mark.size());
    return Encoding::Utf8;
  }
  if (!start.starts_with(kUtf16Mark)) return Encoding::Ansi;
  SkipBytes(run, stream, kUtf16Mark.size());
  return Encoding::Utf16;
}

ReadResult ReadTextLine(RunContext& run, DataFileDesc& file, std::span<char> columns) {
  return ReadColumns(run, file, LineEnd::LineFeed, columns);
}

ReadResult ReadTextLine(RunContext& run, DataFileDesc& file, std::span<char16_t> columns) {
  return ReadColumns(run, file, LineEnd::WideLineFeedOrNul, columns);
}

}  // namespace zq
