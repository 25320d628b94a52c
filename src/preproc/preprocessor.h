// The pre-processor as the compiler sees it: the script, one expanded line at a time.
//
// A fault in the script is reported here, with the pre-processor's own report, and sets the run's
// stop flag. Every command is carried out exactly once, however far a caller looks ahead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/run_context.h"
#include "preproc/directory_lookups.h"
#include "preproc/source_position.h"

namespace zq::preproc {

// Makes the state when the run has none yet and starts reading `run.scriptPath`. The look-ups must
// stay callable until PPFreeState. Returns -1 after a report, also for an empty script.
[[nodiscard]] int PPStartScript(RunContext& run, DirectoryLookups lookups = {});

// Reads past the FINISH CONTROL line and returns the number of lines before it. Nothing, with the
// stop flag set, after a report; a missing FINISH CONTROL is reported here.
std::optional<int> PPSkipControlSection(RunContext& run);

// Looks ahead to the next line that begins with START and returns it without its blanks; empty when
// there is none. PPNextLine still delivers that line and all before it.
std::string PPPeekStartLine(RunContext& run);

// Has the file read once, straight after the line that PPPeekStartLine found. Returns -1 after a
// report.
[[nodiscard]] int PPInsertFile(RunContext& run, std::string_view path);

// Gives the next line, without a line end, and the place where it begins. The script's last line
// comes like any other, with or without a line feed. Returns false at the end of the input, once
// the run is stopped, and after PPFreeState. A line is never empty, and passes 3000 bytes only
// when it begins with a very long substitution.
[[nodiscard]] bool PPNextLine(RunContext& run, SourcePosition& position, std::string& line);

// The same; `goesOn` tells whether the line was cut for its length and the next line carries on
// the same line of text, with no line end between them. To tell, a cut line's next line is made
// at once.
[[nodiscard]] bool PPNextLine(RunContext& run, SourcePosition& position, std::string& line,
                              bool& goesOn);

// The name (UTF-8) by which the script named the position's file: for the script itself, its full
// path. Empty for a position that is in no file, and after PPFreeState.
std::string PPSourceName(const RunContext& run, const SourcePosition& position);

// The close-down: closes every database, then their environment, and frees the state. Does nothing
// when there is no state.
void PPFreeState(RunContext& run);

}  // namespace zq::preproc
