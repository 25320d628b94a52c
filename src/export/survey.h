// The internal files as the export reads them. Each function returns -1 after a report.
#pragma once

#include <cstdint>
#include <functional>

#include "export/work_area.h"

namespace zq::exporter {

// Opens the code, labels and data files and fills `ex.survey`. They stay open until CloseSurvey.
[[nodiscard]] int OpenSurvey(ExportCtx& ex);
[[nodiscard]] int CloseSurvey(RunContext& run);

// Hands each respondent's record to `visit`, which returns -1 to end the pass as failed.
[[nodiscard]] int ForEachRecord(ExportCtx& ex,
                                const std::function<int(const std::uint16_t* record)>& visit);

// Copies the three files, each to `ex.baseName` with its own extension.
[[nodiscard]] int CopyInternalFiles(ExportCtx& ex);

}  // namespace zq::exporter
