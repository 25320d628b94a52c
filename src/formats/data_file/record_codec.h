// The run-length code of the internal data file. A record is described against the one before it
// (all zeros before the first) as runs of literal words, of zeros, and of unchanged words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zq {

// A packed record begins with the 32-bit count of its code words.
inline constexpr std::size_t kPackedCountWords = 2;

// Room enough for any record of that many words, packed. A run of one word costs one word more
// than it saves only after a literal, so half as much again is never reached.
constexpr std::size_t MaxPackedWords(std::size_t recordWords) {
  return kPackedCountWords + recordWords + recordWords / 2 + 2;
}

// Writes the count and the code of `record` to `packed`, which has MaxPackedWords of room, and
// makes `previous`, of the same length, a copy of it. Returns the words written.
std::size_t TX_PackIdfRecord(std::span<const std::uint16_t> record,
                             std::span<std::uint16_t> previous, std::span<std::uint16_t> packed);

// Turns `record`, which holds the previous record, into the one that `code` (without its count)
// describes. False when the code does not describe a record of exactly that length.
[[nodiscard]] bool TX_DecodeIdfRecord(std::span<const std::uint16_t> code,
                                      std::span<std::uint16_t> record);

}  // namespace zq
