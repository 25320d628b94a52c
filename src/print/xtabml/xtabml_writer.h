// The tables as one XtabML 1.1 document, well-formed whatever the labels hold. A failed write
// stops the run.
#pragma once

namespace zq::print {

struct COMPRI;

// Writes the current print unit as one table; the first call creates the document.
void XT_WriteTable(COMPRI& pr);

// Ends the document and closes the file, if it is open.
void XT_Close(COMPRI& pr);

}  // namespace zq::print
