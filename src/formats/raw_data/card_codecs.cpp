#include "formats/raw_data/card_codecs.h"

#include <algorithm>
#include <array>

#include "platform/code_page.h"

namespace zq {
namespace {

using enum RawDataType;

constexpr std::uint16_t kTwoBlanks = 0x2020;
constexpr std::uint16_t kTwoAtSigns = 0x4040;
constexpr std::uint16_t kAllRows = 0xFFF0;

std::uint16_t Word(unsigned value) { return static_cast<std::uint16_t>(value); }
std::uint16_t SwapBytes(unsigned pair) { return Word(pair << 8 | pair >> 8); }

std::uint16_t PairAt(std::string_view bytes, std::size_t at, char filler) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(i < bytes.size() ? bytes[i] : filler);
  };
  return Word(byte(at) | byte(at + 1) << 8U);
}

void AppendPair(std::string& bytes, std::uint16_t pair) {
  bytes += static_cast<char>(pair & 0xFF);
  bytes += static_cast<char>(pair >> 8);
}

// Rows 12 to 3 in the low six bits of the first byte, rows 4 to 9 in those of the second.
PunchWord FromHalves(unsigned pair) { return Word((pair & 0x3F) << 10 | (pair & 0x3F00) >> 4); }
std::uint16_t ToHalves(unsigned word) { return Word(word >> 10 | (word << 4 & 0x3F00)); }

bool HasLowRowsFirst(RawDataType type) {
  return type == Cbi || type == Csa || type == Cst || type == Cbg;
}

std::span<const PunchWord> WithoutTrailingBlanks(std::span<const PunchWord> words) {
  while (!words.empty() && words.back() == 0) words = words.first(words.size() - 1);
  return words;
}

// Packed: each four columns fill three words. Columns beyond the last whole group have no place.

constexpr std::size_t kGroupColumns = 4;
constexpr std::size_t kGroupBytes = 6;

void DecodePacked(std::string_view bytes, std::span<PunchWord> words) {
  std::ranges::fill(words, PunchWord{0});
  for (std::size_t group = 0; group < words.size() / kGroupColumns; ++group) {
    std::uint64_t bits = 0;
    for (std::size_t at = 0; at < kGroupBytes; at += 2) {
      bits = bits << 16 | PairAt(bytes, group * kGroupBytes + at, '\0');
    }
    for (std::size_t column = kGroupColumns; column-- > 0; bits >>= kPunchRows) {
      words[group * kGroupColumns + column] = static_cast<PunchWord>(bits << kPunchShift);
    }
  }
}

void EncodePacked(std::span<const PunchWord> words, std::string& bytes) {
  const std::size_t end = bytes.size() + RecordBytes(Packed, words.size());
  for (; words.size() >= kGroupColumns; words = words.subspan(kGroupColumns)) {
    std::uint64_t bits = 0;
    for (const PunchWord word : words.first(kGroupColumns)) {
      bits = bits << kPunchRows | word >> kPunchShift;
    }
    for (const int shift : {32, 16, 0})
      AppendPair(bytes, static_cast<std::uint16_t>(bits >> shift));
  }
  bytes.resize(end, '\0');
}

// Expanded: a column of several punches is its row characters between slashes.

constexpr std::size_t kGroupStartLimit = 1024;

int DecodeExpanded(std::string_view bytes, std::span<PunchWord> words) {
  std::ranges::fill(words, PunchWord{0});
  std::size_t column = 0;
  bool inGroup = false;
  PunchWord group = 0;
  for (const char c : bytes) {
    if (column == words.size()) break;
    if (c == '/') {
      if (inGroup) words[column++] = group;
      inGroup = !inGroup;
      group = 0;
    } else if (!inGroup) {
      words[column++] = CharToPunch(c);
    } else if (c == ' ' || kRowCharacters.find(c) != std::string_view::npos) {
      group |= CharToPunch(c);
    } else {
      return -1;
    }
  }
  return 0;
}

int EncodeExpanded(std::span<const PunchWord> words, std::string& bytes) {
  const std::size_t start = bytes.size();
  int result = 0;
  for (const PunchWord word : words) {
    const std::string rows = GroupedPunchedRows(word);
    if (rows.size() > 1 && bytes.size() - start >= kGroupStartLimit) result = -1;
    bytes += rows.empty() ? " " : rows;
  }
  return result;
}

// With a trailer: a column that has no plain character is '*', and its punches follow a DEL.

constexpr char kTrailerMark = 127;
constexpr std::size_t kTrailerEndLimit = 349999;

PunchWord TrailerLayoutPunch(char c) {
  switch (c) {
    case '`':
      return 0x9020;  // 12-1-8
    case '!':
      return 0x4820;  // 11-2-8
    case '|':
      return 0x8820;  // 12-2-8
    default:
      return CharToPunch(c);
  }
}

bool StandsForItself(char c) {
  return c >= ' ' && c <= '~' && std::string_view("!*?[]^`|").find(c) == std::string_view::npos;
}

void DecodeWithTrailer(std::string_view bytes, std::span<PunchWord> words) {
  const std::string_view text = bytes.substr(0, bytes.find(kTrailerMark));
  std::size_t trailer = text.size() + 1;
  for (std::size_t column = 0; column < words.size(); ++column) {
    const char c = column < text.size() ? text[column] : ' ';
    if (c == '*' && trailer + 2 <= bytes.size()) {
      words[column] = FromHalves(PairAt(bytes, trailer, '\0'));
      trailer += 2;
    } else {
      words[column] = TrailerLayoutPunch(c);
    }
  }
}

int EncodeWithTrailer(std::span<const PunchWord> words, std::string& bytes) {
  const std::size_t start = bytes.size();
  for (const PunchWord word : words) {
    const char c = PunchToChar(word);
    bytes += StandsForItself(c) ? c : '*';
  }
  if (bytes.find('*', start) == std::string::npos) return 0;
  bytes += kTrailerMark;
  for (std::size_t column = 0; column < words.size(); ++column) {
    if (bytes[start + column] != '*') continue;
    if (bytes.size() - start >= kTrailerEndLimit) return -1;
    AppendPair(bytes, ToHalves(words[column]) | kTwoAtSigns);
  }
  return 0;
}

// A line of text cannot hold the characters that end lines when it is read back (a NUL ends one
// too): their patterns are written as those without a character.
char CharInLine(PunchWord word) {
  const char c = PunchToChar(word);
  return c == '\n' || c == '\r' || c == '\0' ? kNoCharacter : c;
}

void DecodeWideText(std::string_view bytes, std::span<PunchWord> words) {
  for (std::size_t column = 0; column < words.size(); ++column) {
    const bool present = 2 * column + 2 <= bytes.size();
    words[column] = present ? CharToPunch(WideCharToAnsi(PairAt(bytes, 2 * column, '\0'))) : 0;
  }
}

}  // namespace

bool IsLineLayout(RawDataType type) {
  constexpr std::array kLineLayouts = {Asc, Csv, Cba, Cbc, Cbt, Cst, Csa, Cbe, Uni};
  return std::ranges::find(kLineLayouts, type) != kLineLayouts.end();
}

std::size_t RecordBytes(RawDataType type, std::size_t columns) {
  switch (type) {
    case Packed:
    case Cbr:
      return columns * 3 / 2;
    case Asc:
    case Cbd:
      return columns;
    case Refused:
    case Unknown:
    case Csv:
    case Cbc:
    case Cbe:
      return 0;
    default:
      return 2 * columns;
  }
}

std::size_t LongestLineBytes(RawDataType type) {
  constexpr std::size_t kLongestGroup = kRowCharacters.size() + 2;  // Every row, between slashes.
  constexpr std::size_t kCharacterAndTrailer = 3;
  switch (type) {
    case Cbc:
      return kMaxRecordColumns * kLongestGroup;
    case Cbe:
      return kMaxRecordColumns * kCharacterAndTrailer + 1;
    case Uni:
      return 2 * kMaxRecordColumns;
    default:
      return std::max(RecordBytes(type, kMaxRecordColumns), kMaxRecordColumns);
  }
}

PunchWord UDGECI(RawDataType type, std::uint16_t pair) {
  if (pair == 0) return 0;
  switch (type) {
    case Cbu:
      return Word(pair << kPunchShift);
    case Cbj:
      return pair & kAllRows;
    case Csj:
      return SwapBytes(pair) & kAllRows;
    case Csu:
      return Word(SwapBytes(pair) << kPunchShift);
    case Cba:
    case Csa:
      pair = Word(pair - kTwoBlanks);
      break;
    case Cbt:
    case Cst:
    case Cbg:
    case Csg:
      if (pair == kTwoBlanks) return 0;
      if (type == Cbg || type == Csg) pair = Gyrate(pair);
      break;
    default:
      break;
  }
  return FromHalves(HasLowRowsFirst(type) ? SwapBytes(pair) : pair);
}

std::uint16_t UDGECO(RawDataType type, PunchWord word) {
  const std::uint16_t halves = HasLowRowsFirst(type) ? SwapBytes(ToHalves(word)) : ToHalves(word);
  switch (type) {
    case Cbu:
      return word >> kPunchShift;
    case Cbj:
      return word;
    case Csj:
      return SwapBytes(word);
    case Csu:
      return SwapBytes(word >> kPunchShift);
    case Cba:
    case Csa:
      return Word(halves + kTwoBlanks);
    case Cbt:
    case Cst:
      return halves | kTwoAtSigns;
    case Cbg:
    case Csg:
      return Gyrate(halves) | kTwoAtSigns;
    default:
      return halves;
  }
}

int DecodeRawRecord(RawDataType type, std::string_view bytes, std::span<PunchWord> words) {
  switch (type) {
    case Asc:
    case Cbd:
      TextToPunch(bytes, words);
      return 0;
    case Csv:
      TextToPunch("", words);
      return 0;  // Its fields are not columns.
    case Uni:
      DecodeWideText(bytes, words);
      return 0;
    case Packed:
    case Cbr:
      DecodePacked(bytes, words);
      return 0;
    case Cbc:
      return DecodeExpanded(bytes, words);
    case Cbe:
      DecodeWithTrailer(bytes, words);
      return 0;
    default:
      break;
  }
  const char filler = IsLineLayout(type) ? ' ' : '\0';
  for (std::size_t column = 0; column < words.size(); ++column) {
    words[column] = UDGECI(type, PairAt(bytes, 2 * column, filler));
  }
  return 0;
}

int EncodeRawRecord(RawDataType type, std::span<const PunchWord> words, std::string& bytes) {
  if (IsLineLayout(type)) words = WithoutTrailingBlanks(words);
  switch (type) {
    case Asc:
      for (const PunchWord word : words) bytes += CharInLine(word);
      return 0;
    case Cbd:
      for (const PunchWord word : words) bytes += PunchToChar(word);
      return 0;
    case Uni:
      for (const PunchWord word : words) AppendPair(bytes, AnsiCharToWide(CharInLine(word)));
      return 0;
    case Packed:
    case Cbr:
      EncodePacked(words, bytes);
      return 0;
    case Cbc:
      return EncodeExpanded(words, bytes);
    case Cbe:
      return EncodeWithTrailer(words, bytes);
    default:
      for (const PunchWord word : words) AppendPair(bytes, UDGECO(type, word));
      return 0;
  }
}

}  // namespace zq
