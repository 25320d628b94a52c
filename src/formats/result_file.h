// What the two files that the engine writes, the internal data file and the internal tables file,
// have in common.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/stored_fields.h"

namespace zq {

enum class FileState : std::uint16_t {
  BeingWritten = 0,  // Also what a failed or killed run leaves.
  Complete = 1,
  CompleteUnderMinShow = 11,
};

constexpr FileState CompletedState(std::int64_t minShow) {
  return minShow > 0 ? FileState::CompleteUnderMinShow : FileState::Complete;
}

struct ResultFileHeader {
  std::string createdBy;  // Versions, as FileVersionText gives them.
  std::string lastWrittenBy;
  FileState state = FileState::BeingWritten;
  std::int32_t minShow = 0;

  bool IsComplete() const {
    return state == FileState::Complete ||
           (state == FileState::CompleteUnderMinShow && minShow > 0);
  }
};

// `kind` is the 26 characters that tell the two files apart. MINSHOW is left to each file.
void EncodeCommonHeader(const ResultFileHeader& header, std::string_view kind, FieldWriter out);
bool DecodeCommonHeader(FieldReader in, std::string_view kind, ResultFileHeader& header);

// A 32-bit value with its halves exchanged, as some header fields hold it.
constexpr std::uint32_t HighWordFirst(std::uint32_t value) { return std::rotl(value, 16); }

}  // namespace zq
