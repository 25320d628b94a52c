// What loops of every kind share. A loop does not copy its body: each further round puts the reader
// back behind the opening command.
#pragma once

#include "preproc/state.h"

namespace zq::preproc {

// The innermost running loop that has the index, or null.
PPLoop* InnermostLoopOf(ZQPPVARS& pp, const PPIndex& index);

// Whether a *PUSH since the loop began has saved its index.
bool IndexIsPushed(const ZQPPVARS& pp, const PPLoop& loop);

// Reads the name of an index that is about to be given a value. That of a running loop is refused,
// unless a *PUSH has saved it since the loop began.
PPIndex* PPReadTarget(ZQPPVARS& pp, Purpose purpose);

// Adds the loop, with the reader's place as its body.
[[nodiscard]] int PPOpenLoop(ZQPPVARS& pp, PPLoop loop);

// Starts the next round of the innermost loop.
void PPGoRound(ZQPPVARS& pp);

// Reports a *PUSH or *POP that the innermost loop, which is ending, has left unmatched.
[[nodiscard]] int PPCheckPushLevel(ZQPPVARS& pp);

}  // namespace zq::preproc
