// The numbers in data files of versions 2 and 3: high word first, and with undefined values of
// their own.
#pragma once

#include <cstdint>
#include <span>

#include "formats/code/variable_directory.h"
#include "formats/data_file/data_file.h"

namespace zq::engine {

inline constexpr std::uint16_t kFirstVersionWithOldNumbers = 2;

constexpr bool HasOldNumbers(std::uint16_t version) {
  return version >= kFirstVersionWithOldNumbers && version < kIdfVersion;
}

// Both change the I and W variables of a record in place. `words` begins at record word
// `firstWord`; variables before it are left out.
void ConvertFromOldNumbers(std::span<const VarDirEntry> variables, std::span<std::uint16_t> words,
                           std::int64_t firstWord = 1);
void ConvertToOldNumbers(std::span<const VarDirEntry> variables, std::span<std::uint16_t> words,
                         std::int64_t firstWord);

}  // namespace zq::engine
