// PUNCH: copies of the raw record's columns, written to the punch files in the record's own form.
// A file is opened at its first use in a stage; one that cannot be written fails the run.
#pragma once

#include "engine/core/work_area.h"

namespace zq::engine {

// Executes OP_PUNCH.
Flow TX_WritePunch(COMTXI& tx, const Instruction& in);

void ClosePunchFiles(COMTXI& tx);

}  // namespace zq::engine
