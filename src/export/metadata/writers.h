// The writers of the files that describe the exported data to another package. Each creates its
// own files, after the data has been written, and returns 0, or -1 after a report. A text that
// cannot be read is reported and stops the run, which the caller tests.
#pragma once

#include "export/work_area.h"

namespace zq::exporter {

// Syntax that reads the data file, labels it and computes the scores.
[[nodiscard]] int EX_WriteSpss(ExportCtx& ex);
// A program that reads the data file and gives it labels and value formats.
[[nodiscard]] int EX_WriteSas(ExportCtx& ex);
// A run file with an axis and a table for each coded variable, and its three include files.
[[nodiscard]] int EX_WriteQuantum(ExportCtx& ex);
// The layout file of the Sorvane and ZORVA exports.
[[nodiscard]] int EX_WriteKvdFile(ExportCtx& ex);
// Triple-s in its text form; and in XML, RVQM included.
[[nodiscard]] int EX_WriteTripleSText(ExportCtx& ex);
[[nodiscard]] int EX_WriteTripleSXml(ExportCtx& ex);

}  // namespace zq::exporter
