// Numbers read from the text of raw fields. A blank field gives the value of the option IFB and a
// faulty one that of IFF; the options ADF, ABF, ATF and ANF say what is faulty.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/work_area.h"
#include "framework/undefined.h"

namespace zq::engine {

inline std::int64_t OptionInteger(const RunContext& run, Opt option) {
  const std::int16_t value = run.opt.Number(option);
  return value == kUndefinedOption ? kUndefinedInt64 : value;
}

inline double OptionReal(const RunContext& run, Opt option) {
  const std::int16_t value = run.opt.Number(option);
  return value == kUndefinedOption ? kUndefinedReal : value;
}

// The value of a text of 1 to 18 digits and nothing else; -1 for any other text.
inline std::int64_t PlainDigits(std::string_view text) {
  constexpr std::size_t kMaxDigits = 18;
  if (text.empty() || text.size() > kMaxDigits) return -1;
  std::int64_t value = 0;
  for (const char c : text) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return -1;
    value = value * 10 + digit;
  }
  return value;
}

// Whether a point or an exponent may stand in a number.
enum class Decimals { Refused, Accepted };

inline Decimals DecimalsByOption(const RunContext& run) {
  return run.opt.IsOn(Opt::ADF) ? Decimals::Accepted : Decimals::Refused;
}

// The value of a text that is not blank.
double ConvertNumber(const RunContext& run, std::string_view text, Decimals decimals);

// The nearest integer; undefined beyond 1e18.
std::int64_t RoundField(double value);

// Leading blanks, a sign and as many digits as 64 bits hold, whatever the options say.
std::optional<std::int64_t> WholeNumber(std::string_view text);

// `rounded` is the value of the text by way of a double, which loses the last digits of a long
// whole number. This restores them.
std::int64_t WithAllDigits(std::int64_t rounded, std::string_view text);

// The value of columns that the raw record holds.
double AnyFieldValue(COMTXI& tx, std::size_t first, std::size_t width, Decimals decimals);

// Most fields hold plain digits, which a record of bytes gives where they lie.
inline double FieldValue(COMTXI& tx, std::size_t first, std::size_t width, Decimals decimals) {
  if (tx.raw.mode == RawMode::Bytes) {
    const std::int64_t value = PlainDigits({tx.raw.bytes.data() + first, width});
    if (value >= 0) return static_cast<double>(value);
  }
  return AnyFieldValue(tx, first, width, decimals);
}

inline std::int64_t FieldInteger(COMTXI& tx, std::size_t first, std::size_t width) {
  if (tx.raw.mode == RawMode::Bytes) {
    const std::string_view text(tx.raw.bytes.data() + first, width);
    if (const std::int64_t value = PlainDigits(text); value >= 0) return value;
    if (std::ranges::all_of(text, [](char c) { return c == ' '; })) {
      return OptionInteger(tx.run, Opt::IFB);
    }
  }
  return RoundField(FieldValue(tx, first, width, Decimals::Refused));
}

// Adds a value to an ascending list, unless it is there already or no code can hold it.
void InsertCode(CodeList& list, std::int64_t value);

}  // namespace zq::engine
