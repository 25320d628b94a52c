// The entry into the interpreter, which interprets one construct: a command, "[*...]", which
// expands to nothing, or a substitution. The reader calls it when it meets a "[", and the
// interpreter reads the construct on through the reader, so the two call each other; this
// declaration stands below the reader so that the reader can include it, and interpreter.cpp
// defines it.
#pragma once

#include <string>

#include "preproc/state.h"

namespace zq::preproc {

// Begins on the construct's "[" and appends what it expands to. It ends on a "]", behind which the
// caller reads on: the construct's own, or that of the place to which a command has sent the
// reader.
[[nodiscard]] int PPExpand(ZQPPVARS& pp, std::string& expansion);

}  // namespace zq::preproc
