// Raw data read as text: the lines of an 8-bit or UTF-16 file, with a character for each column.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "formats/raw_data/raw_files.h"
#include "framework/files/text_files.h"

namespace zq {

// At the start of a file: passes its byte-order mark and tells what it stood for, Ansi for none.
Encoding SkipByteOrderMark(RunContext& run, ByteStream& stream);

// Both fill `columns` with the next line that is not empty, cut or padded with blanks, and count
// the empty lines they pass. Carriage returns are dropped. A NUL is a blank in 8-bit text, and
// ends a line of UTF-16 text.
[[nodiscard]] ReadResult ReadTextLine(RunContext& run, DataFileDesc& file, std::span<char> columns);
[[nodiscard]] ReadResult ReadTextLine(RunContext& run, DataFileDesc& file,
                                      std::span<char16_t> columns);

// The unit at a byte offset of little-endian UTF-16.
inline char16_t WideUnitAt(std::string_view bytes, std::size_t at) {
  return static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                               static_cast<unsigned char>(bytes[at + 1]) << 8U);
}

}  // namespace zq
