// How values lie in the words of a record. Each function takes the variable's first word; the
// caller has checked that the whole variable lies within the record.
//
// Bits are numbered from the most significant bit of that word on.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/code_page.h"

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
[[gnu::always_inline]] inline void ForEachSetBit(const std::uint16_t* words, std::uint32_t first,
                                                 std::uint32_t count, Visit visit) {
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

// How a character variable holds its text.
enum class TextForm {
  Wide,     // A UTF-16 unit in each word; a zero ends the text.
  Ansi,     // A character in each byte; a zero ends the text.
  Swapped,  // Of old data files: bytes, the high one of each word first, filled with blanks.
};

constexpr TextForm TextFormOf(std::uint16_t fileVersion, bool utf8Text) {
  constexpr std::uint16_t kFirstVersionWithEndedTexts = 3;
  if (fileVersion < kFirstVersionWithEndedTexts) return TextForm::Swapped;
  return utf8Text ? TextForm::Wide : TextForm::Ansi;
}

constexpr std::int64_t WordsForText(TextForm form, std::int64_t length) {
  return form == TextForm::Wide ? length : (length + 1) / 2;
}

// The characters of one variable, counted from 0. `Word` is std::uint16_t, const for a reader.
template <typename Word>
struct TextCharacters {
  Word* words;
  int length;
  TextForm form;

  int ByteIndex(int i) const { return form == TextForm::Swapped ? i ^ 1 : i; }

  char16_t Get(int i) const {
    if (form == TextForm::Wide) return words[i];
    return AnsiCharToWide(reinterpret_cast<const char*>(words)[ByteIndex(i)]);
  }

  void Set(int i, char16_t c) const {
    if (form == TextForm::Wide) {
      words[i] = c;
    } else {
      reinterpret_cast<char*>(words)[ByteIndex(i)] = WideCharToAnsi(c);
    }
  }

  // Writes the text from `first` and fills on up to `end`.
  void Put(int first, std::u16string_view text, int end, char16_t filler) const {
    for (int i = 0; first + i < end; ++i) Set(first + i, i < std::ssize(text) ? text[i] : filler);
  }

  int TextLength() const {
    if (form == TextForm::Swapped) return length;
    int end = 0;
    while (end < length && Get(end) != 0) ++end;
    return end;
  }
};

}  // namespace zq
