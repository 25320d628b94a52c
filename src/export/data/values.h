// The value of a field as text. These run for every value of every respondent, so they allocate
// nothing for the usual values: each writes at `out`, where the caller has made room, and returns
// the end of what it wrote. An empty value writes nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "export/export_field.h"
#include "formats/data_file/record_fields.h"
#include "framework/undefined.h"

namespace zq::exporter {

// What a number may use of `out` beyond its width, while it is being written.
inline constexpr std::size_t kNumberSlack = 400;

// Values that a pass has not written whole, counted for the export to report. The file keeps what
// fits.
struct ValueLosses {
  std::int64_t tooBig = 0;        // Numbers written as a row of '>'.
  std::int64_t codesDropped = 0;  // Multi-coded values with more codes than their repeats.
};

// At full length. The real is rounded as DoubleToFixed rounds it.
char* PutInteger(char* out, std::int64_t value);
char* PutReal(char* out, double value, int decimals);

// In exactly `width` characters, right-aligned; a row of '>' when it does not fit.
char* PutAligned(char* out, std::int64_t value, int width, ValueLosses& losses);

// Codes are as good as random, so they are looked up: testing them would defeat the processor's
// branch prediction. Code 0, no answer, has no digits.
struct SmallCode {
  char digits[2];
  std::uint8_t length;
};
inline constexpr auto kSmallCodes = [] {
  std::array<SmallCode, 100> codes{};
  for (int code = 1; code < 100; ++code) {
    const auto units = static_cast<char>('0' + code % 10);
    const auto tens = static_cast<char>('0' + code / 10);
    codes[code] = code < 10 ? SmallCode{{units}, 1} : SmallCode{{tens, units}, 2};
  }
  return codes;
}();

inline char* PutCode(char* out, unsigned code) {
  if (code >= kSmallCodes.size()) return PutInteger(out, code);
  std::memcpy(out, kSmallCodes[code].digits, sizeof SmallCode::digits);
  return out + kSmallCodes[code].length;
}

// Makes the number that was written from `first` to `end` fit the width.
char* CutToWidth(char* first, int width, ValueLosses& losses);
inline char* Fitted(char* first, char* end, int width, ValueLosses& losses) {
  return end - first <= width ? end : CutToWidth(first, width, losses);
}

// For PutScalar: any stored field but a single-coded one, at full length.
char* PutUnfittedValue(char* out, const ExportField& field, const std::uint16_t* record,
                       ValueLosses& losses);

// The value of a field that is not a text and does not hold all the codes of a multi-coded
// variable, in no more than its width. A real that is too long loses decimals while its point
// still fits; any other number that is too long becomes a row of '>'.
inline char* PutScalar(char* out, const ExportField& field, const std::uint16_t* record,
                       ValueLosses& losses) {
  if (!field.stored) return out;
  char* const end =
      field.kind == VarType::Single
          ? PutCode(out, GetSingleCode(record[field.word], field.bitOffset, field.bits))
          : PutUnfittedValue(out, field, record, losses);
  return Fitted(out, end, field.width, losses);
}

// "0" or "1" for each code of a multi-coded variable.
char* PutFlags(char* out, const ExportField& field, const std::uint16_t* record);

// A text without its trailing blanks, in ANSI or, with up to three bytes a character, in UTF-8.
// Line breaks become blanks.
char* PutText(char* out, const ExportField& field, const std::uint16_t* record, TextForm form,
              Encoding encoding);

// Calls `visit(code)`, in order, for each code that the respondent has of a multi-coded variable.
template <typename Visit>
void ForEachCode(const ExportField& field, const std::uint16_t* record, Visit visit) {
  if (!field.stored) return;
  ForEachSetBit(record + field.word, field.bitOffset, field.length,
                [&](std::uint32_t bit) { visit(static_cast<int>(bit) + 1); });
}

inline bool HasAnyCode(const ExportField& field, const std::uint16_t* record) {
  if (!field.stored) return false;
  unsigned present = 0;
  ForEachFieldWord(field.bitOffset, field.length, [&](std::uint32_t word, std::uint16_t mask) {
    present |= record[field.word + word] & mask;
  });
  return present != 0;
}

// The value of an integer field of either size; kUndefinedInt64 when it is empty.
inline std::int64_t IntegerOf(const ExportField& field, const std::uint16_t* record) {
  const std::uint16_t* words = record + field.word;
  return field.kind == VarType::Long ? GetNumber<std::int64_t>(words)
                                     : Missing32To64(GetNumber<std::int32_t>(words));
}

}  // namespace zq::exporter
