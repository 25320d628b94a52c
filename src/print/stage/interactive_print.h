// INTPRT: the user chooses each table, and the number of its first page.
#pragma once

#include "print/stage/print_stage.h"

namespace zq::print {

// Proposes the stage's current table. Returns the directory index chosen; nothing for Cancel.
std::optional<int> PR_IntPrtDlgProc(COMPRI& pr, PrintStage& stage);

}  // namespace zq::print
