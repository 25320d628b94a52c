// A panel: the columns that stand side by side on one page. A table that is wider than the line is
// printed once for each panel. The total columns on the left are repeated in every panel that has
// room for them, and every panel holds at least one column that none before it held.
#pragma once

#include <vector>

#include "print/model/table_part.h"

namespace zq::print {

// The line positions from `start` up to, not including, `end`.
struct PlacedEntry {
  const ColLabelEntry* entry = nullptr;
  int start = 0;
  int end = 0;
  int columnCount = 1;  // Of a heading: the columns of this panel that it stands over.
};

struct Panel {
  int rowLabelWidth = 0;
  std::vector<PlacedEntry> columns;
  std::vector<PlacedEntry> headings;
  int panelStart = 0;        // The entry with which the next panel begins.
  bool splitsGroup = false;  // It had to end in the middle of a group (PHG).
};

// At least one, even for a unit without columns.
std::vector<Panel> LayOutPanels(const PrintUnit& unit);

}  // namespace zq::print
