// Puts the reader's characters and the expansions of constructs together into lines.
#pragma once

#include "preproc/state.h"

namespace zq::preproc {

// Makes the next line that is not empty. False at the end of the input and once the run is stopped.
[[nodiscard]] bool PPMakeLine(ZQPPVARS& pp, ExpandedLine& line);

}  // namespace zq::preproc
