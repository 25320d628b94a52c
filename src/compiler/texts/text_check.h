// At the end of a stage its tables take the texts they lack from their variables.
#pragma once

namespace zq::compiler {

struct COMRTI;

// Warns of each text that a table to be printed still lacks, and returns their number.
int rttxchk(COMRTI& rt);

}  // namespace zq::compiler
