// The commands. Each begins on the character behind its keyword, ends on the one that ought to be
// the closing "]", and returns 0, or -1 after a report.
#pragma once

#include "preproc/state.h"

namespace zq::preproc {

int PPSet(ZQPPVARS& pp);   // *SET: gives an index a value.
int PPAsk(ZQPPVARS& pp);   // *ASK: asks the user for one.
int PPPush(ZQPPVARS& pp);  // *PUSH: saves indexes.
int PPPop(ZQPPVARS& pp);   // *POP: restores them.

int PPData(ZQPPVARS& pp);           // *DATA: defines a data set.
int PPDataSeparator(ZQPPVARS& pp);  // *DSEP

int PPInclude(ZQPPVARS& pp);         // *INCLUDE, *INSERT and *IN
int PPCountFileLines(ZQPPVARS& pp);  // *LINES

int PPDo(ZQPPVARS& pp);    // *DO: opens a counting loop.
int PPFor(ZQPPVARS& pp);   // *FOR: opens a loop over a list.
int PPEnd(ZQPPVARS& pp);   // *END: starts the next round, or leaves the loop.
int PPLast(ZQPPVARS& pp);  // *LAST: makes this round the last.

int PPSkip(ZQPPVARS& pp);             // *SKIP: jumps to a label.
int PPBlock(ZQPPVARS& pp);            // *BLOCK: keeps a stretch only on a condition.
int PPSkipOnLastRound(ZQPPVARS& pp);  // *SLE

int PPSubDef(ZQPPVARS& pp);   // *SBDEF: defines a subroutine and passes over its body.
int PPSubCall(ZQPPVARS& pp);  // *SBCALL: binds the parameters and enters the body.
int PPSubEnd(ZQPPVARS& pp);   // *SBEND

}  // namespace zq::preproc
