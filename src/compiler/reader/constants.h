// Numbers and quoted literals in a statement. "U" is the undefined value, except to rtint16. Each
// reader leaves the character after its constant current, and yields nothing after failing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zq::compiler {

struct COMRTI;

// The most characters in a literal, and in any text that the engine holds.
inline constexpr int kMaxLiteralLength = 4000;

// [sign] digits, with at most one point, which counts only before a digit. There is no exponent.
std::optional<double> rtreal(COMRTI& rt);
// [sign] digits: up to 32767 in size, of up to 9 digits and of up to 15 digits.
std::optional<int> rtint16(COMRTI& rt);
std::optional<std::int32_t> rtint32(COMRTI& rt);
std::optional<std::int64_t> rtint64(COMRTI& rt);

// Whether the current character can begin a number.
bool AtNumber(const COMRTI& rt);

// The literal whose opening single quote is the current character.
std::optional<std::string> ReadLiteral(COMRTI& rt);

}  // namespace zq::compiler
