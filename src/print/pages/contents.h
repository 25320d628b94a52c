// The two files that list the printed tables: the contents, for readers, and the index, whose lines
// a later print stage can use to print a table again under its page number.
#pragma once

#include "print/pages/page_file.h"

namespace zq::print {

struct ContentsFile {
  PageFile out;                      // Created with the first entry.
  FilePosition contentsHeading = 0;  // Of the heading on the current page.
  PageFoot foot;
};

// Adds the entry of a table that begins on the current page of the tables file.
void PR_ContentsEntry(COMPRI& pr, ContentsFile& contents, const TablePart& part, int bodyLines);
void CloseContents(COMPRI& pr, ContentsFile& contents);

// Counts an error and switches INX off when the file cannot be created.
void CreateIndexFile(COMPRI& pr, TextFile& index);
// Does nothing unless the file is open.
void WriteIndexLine(COMPRI& pr, TextFile& index, const TablePart& part);

}  // namespace zq::print
