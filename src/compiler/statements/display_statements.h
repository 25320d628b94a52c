// The statements that show things: to the data report, on the screen, or as a question. Each
// compiles from after its keyword up to its comma, which stays current.
#pragma once

#include "compiler/code/emitter.h"
#include "compiler/directory/variables.h"
#include "formats/code/operands.h"

namespace zq::compiler {

// LIST, LIST CSV, SHOW and ELIST.
[[nodiscard]] int CompileListing(COMRTI& rt, DisplayKind kind);

// HOLD, REPLY and ACCEPT.
[[nodiscard]] int CompileDialogue(COMRTI& rt, DisplayKind kind);

// CHECK lists everything that its condition names when the condition is false.
[[nodiscard]] int CompileCheck(COMRTI& rt);

}  // namespace zq::compiler
