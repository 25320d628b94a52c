// Quoted literals as loads of the text register.
#pragma once

#include <optional>
#include <string_view>

namespace zq::compiler {

struct COMRTI;

// Compiles the literal into a load of the text register, and returns its length in UTF-16 units.
std::optional<int> rtlit(COMRTI& rt);
void EmitLiteral(COMRTI& rt, std::string_view text);

}  // namespace zq::compiler
