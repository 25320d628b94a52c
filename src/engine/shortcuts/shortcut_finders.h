// The search of the loaded code for the statements that a shortcut does in one step.
//
// When the code is loaded, the first instruction of each such statement is given a handler that
// does the work of the whole statement, and of those like it that follow. The other instructions
// stay as they are, so a jump may lead anywhere. A shortcut leaves the record and the tables
// exactly as the instructions would; it need not leave the registers so, which no later statement
// reads.
#pragma once

#include "engine/core/work_area.h"

namespace zq::engine {

// Each looks through the loaded code for its kind of statement.
void AddDefinitionShortcuts(COMTXI& tx);
void AddTableShortcuts(COMTXI& tx);
void AddAssignmentShortcuts(COMTXI& tx);

}  // namespace zq::engine
