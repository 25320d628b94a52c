// The data file of an export. Records are streamed: memory does not grow with the respondents.
#pragma once

#include "export/work_area.h"

namespace zq::exporter {

// Returns -1 after a report.
[[nodiscard]] int WriteDataFile(ExportCtx& ex);

}  // namespace zq::exporter
