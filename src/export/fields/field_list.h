// Turns the variables of the internal data file, or those of an entry list, into fields.
#pragma once

#include "export/work_area.h"

namespace zq::exporter {

// Fills `ex.fields`. When the sizes are to be measured, each starts at its least. Returns -1 after
// a report.
[[nodiscard]] int EX_BuildFieldList(ExportCtx& ex);

}  // namespace zq::exporter
