// The print phase: lays the counted tables out as text pages, spreadsheet lines and XtabML.
#pragma once

#include "framework/run_context.h"

namespace zq {

// The phase function. Its work area, print::COMPRI (print/work_area.h), has the same name.
// Returns 0, or -1 after a report.
[[nodiscard]] int COMPRI(RunContext& run);

}  // namespace zq
