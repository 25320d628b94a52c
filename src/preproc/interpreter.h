// Interprets one construct: a command, "[*...]", which expands to nothing, or a substitution.
#pragma once

#include <string>

#include "preproc/state.h"

namespace zq::preproc {

// Begins on the construct's "[" and appends what it expands to. It ends on a "]", behind which the
// caller reads on: the construct's own, or that of the place to which a command has sent the
// reader.
[[nodiscard]] int PPExpand(ZQPPVARS& pp, std::string& expansion);

}  // namespace zq::preproc
