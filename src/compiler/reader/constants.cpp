/*
 * Reads numbers and quoted literals from the character stream of the statement reader. The integer
 * readers share ReadInteger and differ in their digit limits and in whether "U" is accepted first;
 * rtreal collects the characters and converts them at the end. A failure is left as the pending
 * error through Refuse, and the caller gets an empty optional.
 */
#include "compiler/reader/constants.h"

#include "compiler/listing/diagnostics.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/work_area.h"
#include "framework/text/numbers.h"
#include "framework/text/strings.h"
#include "framework/undefined.h"

namespace zq::compiler {
namespace {

constexpr std::size_t kMaxRealCharacters = 100;
// 999999999 fits in 32 bits, so the cast in rtint32 loses nothing.
constexpr int kMaxDigits32 = 9;
constexpr int kMaxDigits64 = 15;
constexpr int kMaxInt16 = 32767;

std::optional<std::int64_t> ReadInteger(COMRTI& rt, int maxDigits) {
  const bool negative = rtaccept(rt, '-');
  if (!negative) rtaccept(rt, '+');
  if (!IsDigit(Current(rt))) return Refuse(rt, RunMessage::ExpectedNumber);

  std::int64_t value = 0;
  for (int digits = 0; IsDigit(Current(rt)); rtgetc(rt)) {
    value = value * 10 + (Current(rt) - '0');
    // Leading zeros are not counted: "0007" has one digit here.
    if (value != 0 && ++digits > maxDigits) return Refuse(rt, RunMessage::NumberTooBig);
  }
  return negative ? -value : value;
}

bool AtDecimalPoint(COMRTI& rt) { return Current(rt) == '.' && IsDigit(Peek(rt)); }

}  // namespace

std::optional<double> rtreal(COMRTI& rt) {
  if (rtaccept(rt, 'U')) return kUndefinedReal;

  std::string text;
  const auto take = [&] {
    text += Current(rt);
    rtgetc(rt);
  };
  if (Current(rt) == '+' || Current(rt) == '-') take();
  if (!IsDigit(Current(rt)) && !AtDecimalPoint(rt)) return Refuse(rt, RunMessage::ExpectedNumber);

  while (IsDigit(Current(rt))) take();
  // One point at most: "1.2.3" is read as 1.2 and leaves the second point current, and in "12," or
  // "12." what follows the digits is left for the statement.
  if (AtDecimalPoint(rt)) take();
  while (IsDigit(Current(rt))) take();
  if (text.size() > kMaxRealCharacters) return Refuse(rt, RunMessage::NumberTooBig);
  return LeadingReal(text);
}

std::optional<int> rtint16(COMRTI& rt) {
  const auto value = ReadInteger(rt, kMaxDigits32);
  if (!value) return std::nullopt;
  // The nine digits allowed above let 40000 through, so the size is checked here; -32768 is
  // refused as well.
  if (std::abs(*value) > kMaxInt16) return Refuse(rt, RunMessage::NumberTooBig);
  return static_cast<int>(*value);
}

std::optional<std::int32_t> rtint32(COMRTI& rt) {
  if (rtaccept(rt, 'U')) return kUndefinedInt32;
  const auto value = ReadInteger(rt, kMaxDigits32);
  if (!value) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

std::optional<std::int64_t> rtint64(COMRTI& rt) {
  if (rtaccept(rt, 'U')) return kUndefinedInt64;
  return ReadInteger(rt, kMaxDigits64);
}

// Looks at one character only, so a yes does not mean that a number can be read: "." alone still
// fails.
bool AtNumber(const COMRTI& rt) {
  const char c = Current(rt);
  return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'U';
}

std::optional<std::string> ReadLiteral(COMRTI& rt) {
  std::string text;
  for (;;) {
    // Character by character, because blanks belong to the literal.
    rtgetc(rt, ReadMode::NextChar);
    if (Raw(rt) == '\'') {
      rtgetc(rt, ReadMode::NextChar);
      // A doubled quote stands for one, so 'IT''S' gives IT'S; after any other character the
      // literal has ended.
      if (Raw(rt) != '\'') break;
    } else if (Raw(rt) == '`' && !rt.run.zqvars.utf8Text) {
      // The character after the backquote is taken as it is, even a quote, which then does not end
      // the literal.
      rtgetc(rt, ReadMode::NextChar);
    }
    if (Stopped(rt)) return std::nullopt;
    if (text.size() == kMaxLiteralLength) return Refuse(rt, RunMessage::LiteralOrCvarTooLong);
    text += Raw(rt);
  }
  // The closing quote was passed without skipping blanks, so one may be current here.
  SkipBlank(rt);
  return text;
}

}  // namespace zq::compiler
