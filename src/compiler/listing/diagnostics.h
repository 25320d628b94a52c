// The compiler's errors and warnings. An error lets the compile go on to find more, but fails the
// phase at its end; an abort stops it at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/messages/catalogues.h"

namespace zq::compiler {

struct COMRTI;

// Of one stage.
struct DiagnosticCounts {
  int errorCount = 0;
  int warningCount = 0;
  Severity level = Severity::None;
  std::int64_t lastErrorLine = 0;
};

// Reports the diagnostic now; the statement goes on.
void rterror(COMRTI& rt, RunMessage diagnostic);

// Stops the run because an internal file, or the named part of one, is not what it should be.
// Returns -1.
int AbortOnDamage(COMRTI& rt, std::string_view what);

// Gives the statement up: the diagnostic becomes the pending error, unless there is one already.
// The first form returns -1 and the second nothing, for `return Fail(rt, ...)`.
int Fail(COMRTI& rt, RunMessage diagnostic);
std::nullopt_t Refuse(COMRTI& rt, RunMessage diagnostic);

}  // namespace zq::compiler
