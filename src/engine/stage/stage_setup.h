// Prepares the next compiled stage: its files, variables, memory and code.
#pragma once

#include "engine/core/work_area.h"

namespace zq::engine {

enum class SetupResult {
  Ready,
  Failed,       // After a report.
  NoMoreStages  // None is left, or the next one is for printing.
};

// Prepares the next stage of the code file for the run loop.
SetupResult TX_SetupStage(COMTXI& tx);

// Frees what the stage holds, and leaves the work area ready for the next set-up.
void FreeStage(COMTXI& tx);

}  // namespace zq::engine
