// The other scripts whose files a run reads, through IDF= or ITF=. A compile that fails still
// replaces a script's code file, while its data and tables files hold what the compile before made
// of them: so a run reads them only while the script's last compile succeeded.
#pragma once

#include <span>
#include <string>

#include "framework/files/paged_files.h"

namespace zq {

// -1, after logging the code file and PreviousStageHasErrors, when the last compile of a script
// named failed, or DiskFileError when its code file cannot be read. The unit is used to read each
// code file and freed again. A script whose code file is not there is left to the checks of the
// file that is read.
[[nodiscard]] int CheckScriptsCompiled(RunContext& run, std::span<const std::string> scriptNames,
                                       FileUnit unit);

}  // namespace zq
