// The conditions of *SKIP and *BLOCK.
#pragma once

#include <optional>

#include "preproc/state.h"

namespace zq::preproc {

// Reads the condition and tells whether it holds; where there is none, it does.
std::optional<bool> PPReadCondition(ZQPPVARS& pp);

}  // namespace zq::preproc
