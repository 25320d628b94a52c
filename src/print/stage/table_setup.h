// Makes a table of the directory ready to be printed.
#pragma once

#include "print/stage/print_stage.h"

namespace zq::print {

// The table with its names, its special texts and its options, but without its cells. The options
// are the defaults, then those of its definition, of its column and row texts and of the request,
// reduced to what its cells allow. Nothing, with the run stopped, when the labels file is damaged.
std::optional<TablePart> PR_SetupTablePart(COMPRI& pr, const PrintStage& stage,
                                           const TableRequest& request);

}  // namespace zq::print
