/*
 * Turns stored values into characters at the caller's pointer and hands back the new end, so calls
 * can be chained. Numbers are first written at full length and only then cut or replaced to fit
 * their width, which is why the buffer needs slack beyond it. Empty values return the pointer
 * unchanged. What could not be written whole is counted in the caller's ValueLosses.
 */
#include "export/data/values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "framework/text/numbers.h"

namespace zq::exporter {
namespace {

// The least 64-bit integer has 19 digits and a minus sign.
constexpr std::size_t kLongestInteger = 20;

constexpr std::array<std::int64_t, 10> kPowersOfTen = {
    1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};

char* PutSlot(char* out, const ExportField& field, const std::uint16_t* record,
              ValueLosses& losses) {
  // A spread field shows the code that comes at its position: with codes 2, 5 and 9, slot 2 writes
  // 5 and slot 4 stays empty. Otherwise the slot stands for one code and shows 1 or 0, but nothing
  // at all when the respondent has no code.
  if (field.spread) {
    int seen = 0;
    ForEachCode(field, record, [&](int code) {
      if (++seen == field.slot) out = PutInteger(out, code);
    });
    // The last field of the variable is the one to notice codes that none of them has room for.
    if (field.slot == field.repeats && seen > field.repeats) ++losses.codesDropped;
  } else if (HasAnyCode(field, record)) {
    *out++ = GetBit(record + field.word, field.bitOffset + field.slot - 1) ? '1' : '0';
  }
  return out;
}

// The characters from `first` on, by way of the general conversions.
char* PutForeignText(char* out, const TextCharacters<const std::uint16_t>& text, int first, int end,
                     Encoding encoding) {
  std::u16string wide;
  for (int i = first; i < end; ++i) wide += text.Get(i);
  return std::ranges::copy(encoding == Encoding::Ansi ? WideToAnsi(wide) : WideToUtf8(wide), out)
      .out;
}

}  // namespace

// Decimals are cut off, not rounded: "123.456" becomes "123.4" in width 5 and "123." in width 4.
// In width 3 the point is out of reach, so ">>>" is written and counted.
char* CutToWidth(char* first, int width, ValueLosses& losses) {
  char* const limit = first + width;
  if (std::find(first, limit, '.') == limit) {
    std::fill(first, limit, '>');
    ++losses.tooBig;
  }
  return limit;
}

char* PutInteger(char* out, std::int64_t value) {
  return std::to_chars(out, out + kLongestInteger, value).ptr;
}

char* PutReal(char* out, double value, int decimals) {
  // Up to here every digit of the scaled value is a digit of the rounded one.
  constexpr double kMostExact = 1e15;
  const bool fewDecimals = decimals < std::ssize(kPowersOfTen);
  // The zero scale only keeps the table from being read past its end; the test below then sends
  // the value to DoubleToFixed.
  const std::int64_t scale = fewDecimals ? kPowersOfTen[decimals] : 0;
  const double scaled = value * static_cast<double>(scale);
  // Written as a negation so that a NaN also takes the general way.
  if (!fewDecimals || !(std::fabs(scaled) < kMostExact)) {
    return std::ranges::copy(DoubleToFixed(value, decimals), out).out;
  }

  const std::int64_t rounded = std::llround(scaled);
  // The sign is written apart because the whole part may be 0: -0.05 with 2 decimals gives rounded
  // -5, then "-", "0", and 105 whose 1 turns into the point. A value that rounds to 0 gets no
  // sign.
  if (rounded < 0) *out++ = '-';
  out = PutInteger(out, std::abs(rounded) / scale);
  if (decimals == 0) return out;
  // The leading 1 keeps the fraction's zeros, and the point then takes its place.
  char* const end = PutInteger(out, scale + std::abs(rounded) % scale);
  *out = '.';
  return end;
}

char* PutAligned(char* out, std::int64_t value, int width, ValueLosses& losses) {
  char digits[kLongestInteger];
  char* const end = Fitted(digits, PutInteger(digits, value), width, losses);
  return std::copy(digits, end, std::fill_n(out, width - (end - digits), ' '));
}

char* PutUnfittedValue(char* out, const ExportField& field, const std::uint16_t* record,
                       ValueLosses& losses) {
  switch (field.kind) {
    case VarType::Multi:
      return PutSlot(out, field, record, losses);
    case VarType::Real: {
      const auto value = GetNumber<double>(record + field.word);
      return value == kUndefinedReal ? out : PutReal(out, value, field.decimals);
    }
    case VarType::Integer:
    case VarType::Long: {
      const std::int64_t value = IntegerOf(field, record);
      return value == kUndefinedInt64 ? out : PutInteger(out, value);
    }
    default:
      return out;
  }
}

char* PutFlags(char* out, const ExportField& field, const std::uint16_t* record) {
  if (!HasAnyCode(field, record)) return out;
  // Code n lands in character n - 1: codes 1 and 3 of 4 give "1010".
  std::fill_n(out, field.length, '0');
  ForEachCode(field, record, [&](int code) { out[code - 1] = '1'; });
  return out + field.length;
}

char* PutText(char* out, const ExportField& field, const std::uint16_t* record, TextForm form,
              Encoding encoding) {
  constexpr char16_t kFirstForeign = 0x80;
  const TextCharacters<const std::uint16_t> text{record + field.word,
                                                 field.stored ? field.length : 0, form};
  const int length = text.TextLength();
  char* end = out;
  for (int i = 0; i < length; ++i) {
    const char16_t c = text.Get(i);
    // Characters below 0x80 are the same single byte in both encodings and need no conversion.
    // From the first other one on, the whole rest is converted at once, hence the break.
    if (c >= kFirstForeign) {
      end = PutForeignText(end, text, i, length, encoding);
      break;
    }
    *end++ = static_cast<char>(c);
  }
  // Breaks are replaced before the trimming, so a text ending in a line break loses it altogether.
  std::replace_if(
      out, end, [](char c) { return c == '\r' || c == '\n'; }, ' ');
  while (end != out && end[-1] == ' ') --end;
  return end;
}

}  // namespace zq::exporter
