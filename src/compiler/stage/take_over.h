// What a stage inherits: the variables of the data stage, and the texts, options and tables of the
// earlier runs that IDF= and ITF= name. Those runs' files may be damaged.
#pragma once

namespace zq::compiler {

struct COMRTI;

// Each returns -1 after aborting the compile.

// For a TABLES stage: the variables on the internal data file.
[[nodiscard]] int TakeOverVariables(COMRTI& rt);

// For the first stage: all that lasts for the whole run.
[[nodiscard]] int TakeOverEarlierRuns(COMRTI& rt);

}  // namespace zq::compiler
