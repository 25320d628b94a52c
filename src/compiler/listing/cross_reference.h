// The cross reference of XREF: the lines on which each position, variable and table is used. Lines
// are numbered as in the listing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zq::compiler {

struct COMRTI;

// No line follows itself.
using LineList = std::vector<std::int64_t>;

struct CrossReference {
  // By upper-case name, because a variable's number changes from stage to stage.
  std::unordered_map<std::string, LineList> variables;
  std::unordered_map<int, LineList> tables;  // By number.
};

// Each notes a use on the current line, under XREF.
void NoteVariableUse(COMRTI& rt, std::string_view name);
void NoteTableUse(COMRTI& rt, int number);
void NoteUse(const COMRTI& rt, LineList& lines);

// Lists the stage's positions and variables and the run's tables.
void rtxref(COMRTI& rt);

}  // namespace zq::compiler
