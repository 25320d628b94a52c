// The name that the files of an export share, each with its own extension.
#pragma once

#include <optional>
#include <string>

#include "export/work_area.h"

namespace zq::exporter {

// The run's output name with the type's label, or what the user chooses in its place; without
// extension. Nothing when the user cancels.
std::optional<std::string> ChooseBaseName(const ExportCtx& ex);

}  // namespace zq::exporter
