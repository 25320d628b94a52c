// Prints the print units as pages of the tables file. A page never has more than LPP lines unless
// its head alone has, and its foot is written only when it is certain that no further table joins
// it.
#pragma once

#include "print/pages/contents.h"
#include "print/pages/page_file.h"

namespace zq::print {

struct PagePrinter {
  PageFile tables;
  ContentsFile contents;
  TextFile indexFile;

  int bodyLines = 0;  // The last line of the current page that a table may use.
  FootMarks marks;    // Printed on the current page.
  PageFoot foot;      // Owed to the current page.
};

// Creates the tables file, unless NOTAB was given, and the index file under INX.
[[nodiscard]] int PR_TablesFile(COMPRI& pr, PagePrinter& printer);

// Prints the current unit, below the one before it if LBT allows and it fits.
void PR_PrintPages(COMPRI& pr, PagePrinter& printer);

// Ends the last page and closes the files.
void ClosePages(COMPRI& pr, PagePrinter& printer);

}  // namespace zq::print
