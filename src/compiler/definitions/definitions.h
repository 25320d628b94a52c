// The statements that give variables and data locations their values. Each compiles from after its
// keyword up to the statement's last comma, which stays current.
#pragma once

namespace zq::compiler {

struct COMRTI;
struct Variable;

// The variable or data location that the statement defines.
Variable& Target(COMRTI& rt);

// DEFINE and ORDEFINE.
[[nodiscard]] int CompileDefine(COMRTI& rt);
[[nodiscard]] int CompileMake(COMRTI& rt);
[[nodiscard]] int CompileArrayTemp(COMRTI& rt);

// What follows the "=" when the statement defines an S or M variable or a column of punches.
[[nodiscard]] int CompileCodeDefinition(COMRTI& rt);

}  // namespace zq::compiler
