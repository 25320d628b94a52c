// The export dialog and, opened from it, the dialog for entry lists. In their terminal form each
// is a numbered list of its buttons and boxes, shown again after each choice until OK or Cancel.
#pragma once

#include "export/work_area.h"

namespace zq::exporter {

// Asks for the format and its options; `choices.format` is null after Cancel. Returns -1, after a
// report, when an entry list was to be made and could not be.
[[nodiscard]] int EX_ExportBoxProc(RunContext& run, ExportChoices& choices);

}  // namespace zq::exporter
