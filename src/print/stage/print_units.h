// Takes the tables in the order in which they are printed, and groups each with those that continue
// it.
#pragma once

#include <optional>
#include <vector>

#include "print/stage/print_stage.h"

namespace zq::print {

struct UnitReader {
  PrintStage& stage;
  std::optional<TablePart> leftOver;  // The table that ended the latest unit.
  bool ended = false;
  bool faulty = false;  // The print stage ended at a faulty instruction.
};

// The parts of the next unit, without their cells. Empty when there are no more.
std::vector<TablePart> NextUnit(COMPRI& pr, UnitReader& reader);

// The running numbers of ATN.
struct TableNumbers {
  int autoTableNumber = 0;
  std::optional<std::string> lastTableName;
};

// Gives every part the id under which the unit is printed.
void NameUnit(std::vector<TablePart>& parts, TableNumbers& numbers);

// RNS: orders the continuation tables by their first row or their mean.
void RankSummaryTables(PrintUnit& unit);

}  // namespace zq::print
