// One export from beginning to end. Each function returns 0, or -1 after a report.
#pragma once

#include "export/work_area.h"

namespace zq::exporter {

// Writes the data, the metadata and the Map file of the chosen format. A file name that the user
// cancels is no failure.
[[nodiscard]] int EX_ExportData(RunContext& run, const ExportChoices& choices);

// Writes the entry list `dtvPath`, and its Map file, for the fields that a fixed format would have.
[[nodiscard]] int EX_MakeEntryList(RunContext& run, const std::string& dtvPath, bool lowerCase,
                                   bool spread);

}  // namespace zq::exporter
