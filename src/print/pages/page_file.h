// The files that are printed in pages: the tables file and the contents file. A failure stops the
// run, and nothing more is written once it has stopped.
#pragma once

#include "print/pages/page_line.h"
#include "print/work_area.h"

namespace zq::print {

struct PageFile {
  TextFile file;
  bool pageStarted = false;
  int pageLines = 0;  // Written on the current page.
};

// Creates the file, which begins with a page break unless FIRSTPAGE was given.
[[nodiscard]] int CreatePageFile(COMPRI& pr, PageFile& out, std::string_view name);

void StartPage(COMPRI& pr, PageFile& out);

// With the part's margin, case and line width, and the run's carriage control.
void PR_WriteLine(COMPRI& pr, PageFile& out, const TablePart& part, const PageLine& line);
void WriteBlock(COMPRI& pr, PageFile& out, const TablePart& part, const Block& block);

// Writes blank lines until the footer ends the page.
void WriteFooter(COMPRI& pr, PageFile& out, const TablePart& part, const Block& footer);

// Closing a closed file does nothing.
void CloseOutput(COMPRI& pr, TextFile& file);

}  // namespace zq::print
