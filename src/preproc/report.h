// How the pre-processor fails: the run's first fault is shown with a report of where the reader
// stands and what every index holds, and stops the run. Later faults are silent.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/messages/catalogues.h"
#include "preproc/state.h"

namespace zq::preproc {

// All return -1. The text is in the run's encoding.
int PPFail(ZQPPVARS& pp, ScriptError error, std::string_view text = {});
int PPFailW(ZQPPVARS& pp, ScriptError error, std::u16string_view text);
int PPFailLimit(ZQPPVARS& pp, const Limit& limit);
// After a failure that has been reported already.
int PPFailReported(ZQPPVARS& pp);
// With the current character as the text.
int PPErrorAtChar(ZQPPVARS& pp, ScriptError error = ScriptError::UnexpectedCharacter);

// Writes the report to the log: after an error or, given its number, as a dump.
void PPReport(const ZQPPVARS& pp, std::optional<std::int32_t> dump = std::nullopt);

}  // namespace zq::preproc
