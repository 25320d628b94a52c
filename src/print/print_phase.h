// The print phase: lays the counted tables out as text pages, spreadsheet lines and XtabML.
#pragma once

#include "framework/run_context.h"

namespace zq {

// Returns 0, or -1 after a report.
[[nodiscard]] int COMPRI(RunContext& run);

}  // namespace zq
