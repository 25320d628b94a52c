// Paths as text; nothing here touches a file. Both '/' and '\' separate, and results use '/'.
#pragma once

#include <string>
#include <string_view>

namespace zq {

// The subfolder of a script's folder that holds its internal files.
inline constexpr std::string_view kKfileFolder = "kfile";

struct PathParts {
  std::string folder;     // Without a trailing separator, unless it is the root.
  std::string name;       // The last component without its extension.
  std::string extension;  // Without its point.
};
PathParts SplitPath(std::string_view path);

// The last component, with its extension.
std::string FileNameOf(std::string_view path);

// The name alone when it is absolute, else the name within the folder. One leading '\' does not
// make a name absolute here.
std::string JoinPath(std::string_view folder, std::string_view name);

// The path without the folder, when it lies within it.
std::string RelativePath(std::string_view path, std::string_view folder);

// `extension` includes its point. The first appends it only to a name that has none; the second
// replaces the one the name has.
std::string AddDefaultExt(std::string_view name, std::string_view extension);
std::string SetExt(std::string_view name, std::string_view extension);

// The name cut at the second point of its last component.
std::string CutSecondDot(std::string_view name);

// Removes a final "(FIXEDLEN)", in any case, and tells whether it was there.
bool StripFixedLen(std::string& name);

// The name made absolute against the base folder, with `extension` (no point) in place of its own
// unless that is empty. The second form puts the "kfile" folder before the last component.
std::string MakeFullPath(std::string_view base, std::string_view name, std::string_view extension);
std::string MakeKfilePath(std::string_view base, std::string_view name, std::string_view extension);

// The path of a script as a host names it: ".stp" unless it has an extension of its own.
std::string MakeScriptPath(std::string_view base, std::string_view name);

}  // namespace zq
