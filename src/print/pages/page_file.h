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

// The options of a table that shape every line of its pages.
struct LineStyle {
  int margin = 0;
  int width = 0;
  int pageLength = 0;
  bool upperCase = false;
};

LineStyle LineStyleOf(const TablePart& part);

// What is still to be written on a page, which can outlast the table that it belongs to.
struct PageFoot {
  LineStyle style;
  Block notes;
  Block footer;
};

// Creates the file, which begins with a page break unless FIRSTPAGE was given.
[[nodiscard]] int CreatePageFile(COMPRI& pr, PageFile& out, std::string_view name);

void StartPage(COMPRI& pr, PageFile& out);

// With the run's carriage control.
void PR_WriteLine(COMPRI& pr, PageFile& out, const LineStyle& style, const PageLine& line);
void WriteBlock(COMPRI& pr, PageFile& out, const LineStyle& style, const Block& block);

// Writes the notes, then blank lines until the footer ends the page, and empties `foot`.
void PR_PrintTableFoot(COMPRI& pr, PageFile& out, PageFoot& foot);

// Closing a closed file does nothing.
void CloseOutput(COMPRI& pr, TextFile& file);

}  // namespace zq::print
