// How values lie in the words of a record. Each function takes the variable's first word; the
// caller has checked that the whole variable lies within the record.
//
// Bits are numbered from the most significant bit of that word on.
#pragma once

#include <algorithm>
#include <bit>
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

constexpr std::int64_t WordsForBits(std::int64_t bits) {
  return (bits + kWordBits - 1) / kWordBits;
}

// `keepMask` has the bits of the word that lie outside the variable.
inline void StoreCode(std::uint16_t& word, unsigned shift, std::uint16_t keepMask,
                      std::uint32_t code) {
  word = static_cast<std::uint16_t>((word & keepMask) | (code << shift & ~keepMask));
}

// Calls `visit(word, mask)` for each word that holds some of `count` bits from bit `first`.
template <typename Visit>
void ForEachFieldWord(std::uint32_t first, std::uint32_t count, Visit visit) {
  const std::uint32_t end = first + count;
  for (std::uint32_t bit = first; bit < end; bit = (bit / kWordBits + 1) * kWordBits) {
    const std::uint32_t word = bit / kWordBits;
    std::uint32_t mask = 0xFFFFu >> bit % kWordBits;
    if (const std::uint32_t inWord = end - word * kWordBits; inWord < kWordBits) {
      mask &= ~(0xFFFFu >> inWord);
    }
    visit(word, static_cast<std::uint16_t>(mask));
  }
}

// Calls `visit(i)`, in order, for each set bit among them; i counts from 0 at bit `first`.
template <typename Visit>
void ForEachSetBit(const std::uint16_t* words, std::uint32_t first, std::uint32_t count,
                   Visit visit) {
  // Four words at a time: the end of the inner loop is what a processor cannot foresee.
  constexpr std::uint32_t kWindowBits = 64;
  constexpr std::uint64_t kTopBit = std::uint64_t{1} << (kWindowBits - 1);
  for (std::uint32_t done = 0; done < count;) {
    const std::uint16_t* word = words + (first + done) / kWordBits;
    const std::uint32_t skipped = (first + done) % kWordBits;
    const std::uint32_t taken = std::min(count - done, kWindowBits - skipped);
    std::uint64_t bits = 0;
    for (std::uint32_t filled = 0; filled < skipped + taken; filled += kWordBits) {
      bits |= std::uint64_t{*word++} << (kWindowBits - kWordBits - filled);
    }
    for (bits = (bits << skipped) & (UINT64_MAX << (kWindowBits - taken)); bits != 0;) {
      const int bit = std::countl_zero(bits);
      bits ^= kTopBit >> bit;
      visit(done + bit);
    }
    done += taken;
  }
}

inline void ClearBits(std::uint16_t* words, std::uint32_t first, std::uint32_t count) {
  ForEachFieldWord(first, count,
                   [&](std::uint32_t word, std::uint16_t mask) { words[word] &= ~mask; });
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
