// The two steps that follow the code of every stage, and the closing of what they report on.
#pragma once

#include "engine/core/work_area.h"

namespace zq::engine {

// Reports what was read and punched, closes those files and completes the internal data file.
void TX_ListSummary(COMTXI& tx);

// Writes the summary of the display statements, and the holecounts.
void TX_CloseStage(COMTXI& tx);

// At the end of the phase, however it ends. Returns -1 when an output could not be completed.
[[nodiscard]] int CloseInputsAndReports(COMTXI& tx);

}  // namespace zq::engine
