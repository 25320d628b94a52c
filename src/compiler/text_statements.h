// The statements that give texts to variables, tables and special texts.
#pragma once

namespace zq::compiler {

struct COMRTI;

// Compiles one text statement.
[[nodiscard]] int rttext(COMRTI& rt);

}  // namespace zq::compiler
