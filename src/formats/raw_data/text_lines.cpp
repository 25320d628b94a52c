/*
 * Finds the encoding of a text file and reads its lines into one character per column. StartText
 * comes first, to pass the mark and supply the encoding that the other calls take. The peeking
 * checks leave the position alone, whereas MeasureText reads to the end and then starts the stream
 * again. Both ReadTextLine functions share ReadColumns and differ in how a line ends and how its
 * bytes are decoded.
 */
#include "formats/raw_data/text_lines.h"

#include <algorithm>
#include <optional>

#include "framework/text/strings.h"
#include "platform/code_page.h"

namespace zq {
namespace {

// Returns the number of columns filled.
template <typename Char>
std::size_t CopyColumns(std::basic_string_view<Char> line, std::span<Char> columns) {
  // Removing the usual carriage return of a CR LF ending first lets ordinary lines take the quick
  // path below.
  if (line.ends_with('\r')) line.remove_suffix(1);
  const auto head = line.substr(0, columns.size());
  if (head.find('\r') == head.npos && head.find(Char{}) == head.npos) {
    // std::copy hands the bytes to memmove, where ranges::copy would copy them one by one.
    std::copy(head.begin(), head.end(), columns.begin());
    return head.size();
  }
  // This walks the whole line, not just the head, because each dropped carriage return makes room
  // for a later character: "ab\rcd" fills four columns with "abcd".
  std::size_t count = 0;
  for (const Char c : line) {
    if (c != '\r' && count < columns.size()) columns[count++] = c == '\0' ? Char{' '} : c;
  }
  return count;
}

// `decode` turns the bytes of a line into a view of its characters.
template <typename Char, typename Decode>
ReadResult ReadColumns(RunContext& run, DataFileDesc& file, LineEnd lineEnd,
                       std::span<Char> columns, Decode decode) {
  while (const std::optional<std::string_view> line =
             TakeLine(run, file.stream, lineEnd, kRawBufferBytes * sizeof(Char))) {
    const std::size_t count = CopyColumns<Char>(decode(*line), columns);
    // A line of nothing but carriage returns also ends up here and counts as blank.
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

// Closing carriage returns and Ctrl-Zs are set aside first, so "abc\r" does not qualify but
// "abc\rdef" does.
template <typename Char>
bool HasOnlyCarriageReturns(std::basic_string_view<Char> text) {
  while (text.ends_with('\r') || text.ends_with(kControlZ)) text.remove_suffix(1);
  return text.find('\n') == text.npos && text.find('\r') != text.npos;
}

// Two characters below U+0100 in little-endian order, such as the bytes of "AB": 41 00 42 00.
bool BeginsLikeUtf16(std::string_view start) {
  return start.size() >= 4 && start[0] != '\0' && start[1] == '\0' && start[2] != '\0' &&
         start[3] == '\0';
}

}  // namespace

Encoding StartText(RunContext& run, ByteStream& stream) {
  const std::string_view start = PeekBytes(run, stream, 4);
  if (start.starts_with(kUtf8Mark)) {
    SkipBytes(run, stream, kUtf8Mark.size());
    return Encoding::Utf8;
  }
  if (start.starts_with(kUtf16Mark)) {
    SkipBytes(run, stream, kUtf16Mark.size());
    return Encoding::Utf16;
  }
  // Nothing is skipped without a mark, as these bytes are already text.
  return BeginsLikeUtf16(start) ? Encoding::Utf16 : Encoding::Ansi;
}

bool HasText(RunContext& run, ByteStream& stream) {
  const std::string_view rest = PeekBytes(run, stream, kRawBufferBytes);
  // A full buffer counts as text without a look at its contents; only a shorter rest is searched
  // for something other than Ctrl-Z.
  return rest.size() == kRawBufferBytes || rest.find_first_not_of(kControlZ) != rest.npos;
}

bool HoldsNothing(ByteStream& stream) {
  const std::int64_t size = stream.handle->Size();
  if (size == 0) return true;
  // A failed size query and a file longer than the longer mark both give false, which also keeps
  // the buffer below to a few bytes.
  if (size < 0 || static_cast<std::size_t>(size) > kUtf8Mark.size()) return false;
  std::string start(static_cast<std::size_t>(size), '\0');
  const std::span bytes(reinterpret_cast<std::uint8_t*>(start.data()), start.size());
  if (stream.handle->ReadAt(0, bytes) != size) return false;
  return start == kUtf8Mark || start == kUtf16Mark;
}

// Only the first buffer is judged, so a line feed further on does not alter the answer.
bool LacksLineFeeds(RunContext& run, ByteStream& stream, Encoding encoding) {
  const std::string_view start = PeekBytes(run, stream, kRawBufferBytes);
  if (encoding != Encoding::Utf16) return HasOnlyCarriageReturns(start);
  std::u16string text;
  DecodeUtf16(start, text);
  return HasOnlyCarriageReturns<char16_t>(text);
}

TextSize MeasureText(RunContext& run, ByteStream& stream, Encoding encoding) {
  TextSize size;
  std::u16string text;
  for (std::string_view block; !(block = TakeBytes(run, stream, kRawBufferBytes)).empty();) {
    if (encoding == Encoding::Utf16) {
      DecodeUtf16(block, text);
    } else {
      text = DecodeBytes(block, encoding);
    }
    // These are UTF-16 units: a character beyond U+FFFF counts as two.
    size.characters += std::ssize(text);
    size.nuls += std::ranges::count(text, u'\0');
  }
  RewindStream(stream);
  // The rewind returns to the mark, so it has to be passed again before lines are read.
  StartText(run, stream);
  return size;
}

ReadResult ReadTextLine(RunContext& run, DataFileDesc& file, std::span<char> columns) {
  return ReadColumns(run, file, LineEnd::LineFeed, columns,
                     [](std::string_view line) { return line; });
}

ReadResult ReadTextLine(RunContext& run, DataFileDesc& file, Encoding encoding,
                        std::span<char16_t> columns) {
  const bool utf16 = encoding == Encoding::Utf16;
  return ReadColumns(run, file, utf16 ? LineEnd::WideLineFeedOrNul : LineEnd::LineFeed, columns,
                     [&](std::string_view line) -> std::u16string_view {
                       // The decoded line is kept in the file's own string because ReadColumns
                       // gets just a view, which would dangle if the string were local to this
                       // function.
                       if (!utf16) return file.wideLine = DecodeBytes(line, encoding);
                       DecodeUtf16(line, file.wideLine);
                       return file.wideLine;
                     });
}

void DecodeUtf16(std::string_view bytes, std::u16string& text) {
  // An odd last byte is ignored: 5 bytes give 2 characters.
  text.resize(bytes.size() / 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Without the casts to unsigned char, a byte such as 0xE9 could be negative and set all the
    // upper bits of the character.
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    static_cast<unsigned char>(bytes[2 * i + 1]) << 8U);
  }
}

std::u16string DecodeBytes(std::string_view bytes, Encoding encoding) {
  return encoding != Encoding::Ansi || IsUtf8Text(bytes) ? Utf8ToWide(bytes) : AnsiToWide(bytes);
}

}  // namespace zq
