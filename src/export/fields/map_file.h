// The Map file that goes with every export: the names that were changed, then each field with its
// kind, place and size.
#pragma once

#include <string_view>

#include "export/work_area.h"

namespace zq::exporter {

inline constexpr std::string_view kMapSuffix = " Map.txt";

// Returns -1 after a report.
[[nodiscard]] int EX_WriteMapFile(const ExportCtx& ex);

}  // namespace zq::exporter
