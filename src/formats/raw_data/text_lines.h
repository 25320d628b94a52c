// Raw data read as text: the lines of an 8-bit or UTF-16 file, with a character for each column.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/raw_data/raw_files.h"
#include "framework/files/text_files.h"

namespace zq {

// At the start of a file: passes its byte-order mark and tells its encoding. A file without a mark
// is UTF-16 when it begins like such text, and otherwise counts as ANSI.
Encoding StartText(RunContext& run, ByteStream& stream);

// Whether anything but a closing Ctrl-Z is still to be read.
bool HasText(RunContext& run, ByteStream& stream);

// Whether a file just opened holds nothing, or nothing but a byte-order mark. It looks at the file
// itself, so that the stream is left untouched.
bool HoldsNothing(ByteStream& stream);

// Whether the text goes on behind carriage returns but has no line feed, so that all its lines
// would be read as one.
bool LacksLineFeeds(RunContext& run, ByteStream& stream, Encoding encoding);

struct TextSize {
  std::int64_t characters = 0;
  std::int64_t nuls = 0;  // Among them.
};

// Reads the text to its end and starts it again.
TextSize MeasureText(RunContext& run, ByteStream& stream, Encoding encoding);

// Both fill `columns` with the next line that is not empty, cut or padded with blanks, and count
// the empty lines they pass. Carriage returns are dropped. A NUL is a blank in 8-bit text, and
// ends a line of UTF-16 text. The first makes a column of each byte, the second of each character.
[[nodiscard]] ReadResult ReadTextLine(RunContext& run, DataFileDesc& file, std::span<char> columns);
[[nodiscard]] ReadResult ReadTextLine(RunContext& run, DataFileDesc& file, Encoding encoding,
                                      std::span<char16_t> columns);

// Little-endian UTF-16 into `text`, whose storage is reused.
void DecodeUtf16(std::string_view bytes, std::u16string& text);

// 8-bit text as UTF-8 when its file is marked so or it is valid as such, else as ANSI.
std::u16string DecodeBytes(std::string_view bytes, Encoding encoding);

}  // namespace zq
