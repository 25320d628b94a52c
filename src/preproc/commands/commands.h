// The commands. Each begins on the character behind its keyword, ends on the one that ought to be
// the closing "]", and returns 0, or -1 after a report.
#pragma once

#include "preproc/state.h"

namespace zq::preproc {

int PPSet(ZQPPVARS& pp);
int PPAsk(ZQPPVARS& pp);
int PPPush(ZQPPVARS& pp);
int PPPop(ZQPPVARS& pp);

int PPData(ZQPPVARS& pp);
int PPDataSeparator(ZQPPVARS& pp);  // *DSEP

int PPInclude(ZQPPVARS& pp);
int PPCountFileLines(ZQPPVARS& pp);  // *LINES

int PPDo(ZQPPVARS& pp);
int PPFor(ZQPPVARS& pp);
int PPEnd(ZQPPVARS& pp);
int PPLast(ZQPPVARS& pp);

int PPSkip(ZQPPVARS& pp);
int PPBlock(ZQPPVARS& pp);
int PPSkipOnLastRound(ZQPPVARS& pp);  // *SLE

int PPSubDef(ZQPPVARS& pp);   // *SBDEF: defines a subroutine and passes over its body.
int PPSubCall(ZQPPVARS& pp);  // *SBCALL: binds the parameters and enters the body.
int PPSubEnd(ZQPPVARS& pp);   // *SBEND

}  // namespace zq::preproc
