// The internal tables file: a header, then the table data, in which the compiler has given each
// table a 1-based byte position.
#pragma once

#include <cstdint>
#include <optional>

#include "formats/layout_stamp.h"
#include "formats/result_file.h"
#include "formats/table_cells.h"

namespace zq {

inline constexpr std::size_t kItfHeaderBytes = 512;
inline constexpr std::int64_t kItfDataOffset = 2048;  // Zeros fill the gap behind the header.
inline constexpr std::size_t kItfBlockBytes = 512;    // The header declares whole blocks of data.
inline constexpr std::size_t kItfPageBytes = 4096;    // The file holds whole pages of data.

struct ItfHeader : ResultFileHeader {
  std::uint16_t tableCount = 0;
  std::uint32_t fileWords = kItfDataOffset / 2;  // The declared size, the header area included.
  LayoutStamp layout;                            // Of the tables that the cells belong to.
};

// The file offset of a position in the table data.
constexpr std::int64_t ItfFileOffset(std::int64_t position) {
  return kItfDataOffset + position - 1;
}

StoredBytes<kItfHeaderBytes> EncodeItfHeader(const ItfHeader& header);

// Nothing when the bytes are not those of a tables file.
std::optional<ItfHeader> DecodeItfHeader(const StoredBytes<kItfHeaderBytes>& bytes);

}  // namespace zq
