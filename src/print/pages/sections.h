// The body of a table as a list of sections, between any two of which a page may end. A section is
// laid out when it is needed, since its text can show the number of the page it lands on.
#pragma once

#include <functional>
#include <vector>

#include "print/pages/page_line.h"
#include "print/pages/panel.h"
#include "print/work_area.h"

namespace zq::print {

struct Section {
  std::function<Block()> layOut;
  bool keepWithNext = false;  // Unless together they are longer than a page.
  int carryOverflow = 0;      // From 1: its place among the rows repeated on later pages.
};

// The rows of the part, then its statistics and tests. The arguments must outlive the result.
std::vector<Section> BodySections(COMPRI& pr, const TablePart& part, const Panel& panel);

}  // namespace zq::print
