// The compiler's errors and warnings. An error lets the compile go on to find more, but fails the
// phase at its end; an abort stops it at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/messages/catalogues.h"

namespace zq::compiler {

struct COMRTI;
struct SourcePlace;

// Reports the diagnostic now; the statement goes on.
void rterror(COMRTI& rt, RunMessage diagnostic);

// Reports the diagnostic now, as found at that line of the script, such as that of a statement
// read earlier.
void rterrorAt(COMRTI& rt, RunMessage diagnostic, const SourcePlace& place);

// Stops the run because an internal file, or the named part of one, is not what it should be.
// Returns -1.
int AbortOnDamage(COMRTI& rt, std::string_view what);

// Gives the statement up: the diagnostic becomes the pending error, unless there is one already.
// The first form returns -1 and the second nothing, for `return Fail(rt, ...)`.
int Fail(COMRTI& rt, RunMessage diagnostic);
std::nullopt_t Refuse(COMRTI& rt, RunMessage diagnostic);

// The same, with a note of what the statement cannot have and what to write in its place. The
// note, a text that lasts, is listed under the diagnostic.
int FailWithNote(COMRTI& rt, RunMessage diagnostic, std::string_view note);

// Reports the pending error with its note, and clears both.
void ReportPendingError(COMRTI& rt);

}  // namespace zq::compiler
