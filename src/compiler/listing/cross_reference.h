// The cross reference of XREF: the lines on which each position, variable and table is used. Lines
// are numbered as in the listing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/work_area/cross_reference_state.h"

namespace zq::compiler {

struct COMRTI;

// Each notes a use on the current line, under XREF.
void NoteVariableUse(COMRTI& rt, std::string_view name);
void NoteTableUse(COMRTI& rt, int number);
void NoteUse(const COMRTI& rt, LineList& lines);

// Lists the stage's positions and variables and the run's tables.
void rtxref(COMRTI& rt);

}  // namespace zq::compiler
