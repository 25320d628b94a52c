// The step from one statement to the next.
#pragma once

namespace zq::compiler {

struct COMRTI;

// Reports the pending error, if any, and skips the rest of its statement; then reads the keyword of
// the next statement into `statementCode`. When the run is stopping the code is Finish.
void rtclass(COMRTI& rt);

}  // namespace zq::compiler
