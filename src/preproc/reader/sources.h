// The files that the pre-processor reads, each loaded once, and the stack on which the reader
// leaves its place when it descends into another text. Names and paths here are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "preproc/state.h"

namespace zq::preproc {

// In a stacked place, in place of the current character: that one has been dealt with, so reading
// goes on behind it.
inline constexpr char kResumeMarker = '\0';

enum class SourceUse { Load, MustExist };

// The path of a file that the script reads by name: in the script's folder, else in the one that
// ZOVINS names when it is there.
std::string LocateSource(std::string_view scriptFolder, std::string_view name);

// The number of the source of that name. A new one is looked for in the script's folder, then in
// the one that ZOVINS names. An empty file is reported the first time, but is no failure.
std::optional<int> PPAddSource(ZQPPVARS& pp, SourceUse use, std::string_view name);

// The path of a name that the script gave (in the run's encoding) within the script's folder.
std::string PathInScriptFolder(const ZQPPVARS& pp, std::string_view name);

// What the reader does with its current character when it comes back from another text.
enum class OnReturn { Deliver, PassOver };

// Stacks the reader's place and moves it to `place`.
[[nodiscard]] int PPEnterText(ZQPPVARS& pp, SourcePosition place, OnReturn onReturn);

// Makes the start of a source that has a text the next thing to read. The current character stays
// as it is until then.
[[nodiscard]] int PPPushSource(ZQPPVARS& pp, int source, OnReturn onReturn);

// Makes a substituted text the reader's text and reads its first character. The character that was
// current follows it.
[[nodiscard]] int PPInsertText(ZQPPVARS& pp, std::string text, bool brackets, bool quotes);

// Goes back to the place stacked last.
void PPLeaveText(ZQPPVARS& pp);

}  // namespace zq::preproc
