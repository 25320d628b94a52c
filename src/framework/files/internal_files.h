// The four internal files, through which the phases and later runs hand on their results. They
// live in the "kfile" folder beside the script or, under TIDY, are temporary files that last
// until they are created anew or the run ends.
#pragma once

#include <string>
#include <string_view>

#include "framework/files/paged_files.h"
#include "framework/state/internal_files.h"

namespace zq {

struct RunContext;

// Without its point.
std::string_view ExtensionOf(InternalUnit unit);

// Whether a file named after a script exists as spelled. A script's internal files and outputs bear
// its name as it is spelled on disk, so one whose name differs only in case is another script's.
bool OwnFileExists(std::string_view path);

enum class InternalMode { Read, Create, Update };

// Opens the unit's file. Unless it is to be created, a unit that is open stays open as it is, at
// whatever position. Returns -1 after a report.
[[nodiscard]] int ZQOpenInternalFile(RunContext& run, InternalUnit unit, InternalMode mode);

// Opens the file for reading and gives it a paged unit. Returns -1 after a report.
[[nodiscard]] int AttachInternalFile(RunContext& run, InternalUnit internal, FileUnit unit);

// Whether this run's file of that unit could be opened, without a report.
bool InternalFileExists(RunContext& run, InternalUnit unit);

// Closes any paged unit attached to the file first. Returns -1, after a report, when the system
// finds only now that a write failed.
int ZQCloseInternalFile(RunContext& run, InternalUnit unit);

// The path of another script's internal file, as IDF= and ITF= name it. All its files come from the
// folder of its code file: its "kfile" folder, where its runs write them, unless the code file lies
// only beside the script. A copy beside it is then never taken for what its latest run wrote. The
// script is found as a file to read, in any case unless one is spelled as named, and the path bears
// its name as it is spelled on disk.
std::string FindInternalFile(const RunContext& run, std::string_view scriptName, InternalUnit unit);

// Creates the "kfile" folder in the folder; a failure shows when a file is created there.
void MakeKfileFolder(std::string_view folder);

}  // namespace zq
