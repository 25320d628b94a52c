// The statements that work on whole records, raw or internal. Each compiles from after its keyword
// up to its comma, which stays current. All but WRITE MARK and WRITE BACK need a DATA stage.
#pragma once

namespace zq::compiler {

struct COMRTI;

[[nodiscard]] int CompileRead(COMRTI& rt);
[[nodiscard]] int CompileUnloadTo(COMRTI& rt);
[[nodiscard]] int CompileCount(COMRTI& rt);
[[nodiscard]] int CompilePrint(COMRTI& rt);
[[nodiscard]] int CompilePunch(COMRTI& rt);
[[nodiscard]] int CompileWrite(COMRTI& rt);
[[nodiscard]] int CompileZero(COMRTI& rt);

}  // namespace zq::compiler
