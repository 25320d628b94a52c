// How values lie in the words of a record. Each function takes the variable's first word; the
// caller has checked that the whole variable lies within the record.
//
// Bits are numbered from the most significant bit of that word on.
#pragma once

#include <cstdint>
#include <cstring>

namespace zq {

inline constexpr int kWordBits = 16;

// A single code never crosses a word.
constexpr unsigned GetSingleCode(std::uint16_t word, int bitOffset, int bitCount) {
  return static_cast<std::uint16_t>(word << bitOffset) >> (kWordBits - bitCount);
}

constexpr std::uint16_t BitMask(unsigned bit) { return 0x8000 >> (bit % kWordBits); }

// Code c of a multi-coded variable is bit (bit offset + c - 1).
constexpr bool GetBit(const std::uint16_t* words, unsigned bit) {
  return (words[bit / kWordBits] & BitMask(bit)) != 0;
}
constexpr void SetBit(std::uint16_t* words, unsigned bit) {
  words[bit / kWordBits] |= BitMask(bit);
}

// An I, J or W variable: std::int32_t, std::int64_t or double. The place need not be aligned.
template <typename T>
T GetNumber(const void* place) {
  T value;
  std::memcpy(&value, place, sizeof value);
  return value;
}
template <typename T>
void SetNumber(void* place, T value) {
  std::memcpy(place, &value, sizeof value);
}

}  // namespace zq
