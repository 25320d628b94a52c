// One record of each raw data layout, to punch words and back. Nothing here touches a file, and
// line ends are the caller's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/raw_data/file_types.h"
#include "formats/raw_data/punch_codes.h"

namespace zq {

inline constexpr std::size_t kMaxRecordColumns = 350000;

// True for layouts of text lines; the others are records of one size with nothing between them.
bool IsLineLayout(RawDataType type);

// The bytes that the columns take, without any line end; 0 when that depends on their punches.
std::size_t RecordBytes(RawDataType type, std::size_t columns);

// The bytes that a line of the layout may take for kMaxRecordColumns columns, without its end.
std::size_t LongestLineBytes(RawDataType type);

// A column of a layout that spends two bytes on each, to its punch word (UDGECI) and back (UDGECO).
// `pair` holds the first byte in its low half.
PunchWord UDGECI(RawDataType type, std::uint16_t pair);
std::uint16_t UDGECO(RawDataType type, PunchWord word);

// Fills all the words; columns that the bytes do not reach are blank. Returns -1 for a faulty
// record, leaving the columns read up to the fault.
[[nodiscard]] int DecodeRawRecord(RawDataType type, std::string_view bytes,
                                  std::span<PunchWord> words);

// Appends the record. Returns -1 when it breaks a limit of the layout, so that other programs may
// not read all of it.
[[nodiscard]] int EncodeRawRecord(RawDataType type, std::span<const PunchWord> words,
                                  std::string& bytes);

}  // namespace zq
