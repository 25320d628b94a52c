// Names in a statement: letters, digits and "_", or anything between single quotes. A quoted name
// is upper-cased. Each reader leaves the character after the name current, and yields nothing after
// failing with its diagnostic for an empty or overlong name.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zq::compiler {

struct COMRTI;

// Any name of up to `limit` characters, as written.
std::optional<std::string> rtname(COMRTI& rt, std::size_t limit);
// A variable's name, as written.
std::optional<std::string> rtvarnm(COMRTI& rt);
// The name of a table and of a position, in upper case.
std::optional<std::string> rttabnm(COMRTI& rt);
std::optional<std::string> rtposnm(COMRTI& rt);
// A special text's name, in upper case; it has no quoted form.
std::optional<std::string> rtname3(COMRTI& rt);
// A code frame's name: unless quoted, everything up to the next "$".
std::optional<std::string> rttxtnm(COMRTI& rt);

}  // namespace zq::compiler
