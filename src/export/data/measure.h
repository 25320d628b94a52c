// The measure pass: reads the data once to make every field just large enough for it.
#pragma once

#include "export/work_area.h"

namespace zq::exporter {

// Raises the widths of the numbers and the repeats of the multi-coded variables, and drops the
// spread fields that no respondent fills. Returns -1 after a report.
[[nodiscard]] int MeasureFields(ExportCtx& ex);

}  // namespace zq::exporter
