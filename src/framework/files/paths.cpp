/*
 * Cuts and builds paths by finding two places in a string: the start of the last component and the
 * point before its extension. SplitPath, JoinPath and RelativePath first bring the text to one
 * spelling, whereas the functions that only change an extension cut it as given. MakeFullPath and
 * MakeKfilePath share one builder, which takes a name apart and joins it again behind the base
 * folder.
 */
#include "framework/files/paths.h"

#include <algorithm>

#include "framework/text/strings.h"

namespace zq {
namespace {

constexpr std::string_view kSeparators = "/\\";

// With '/' for every separator and without "." components in its middle.
std::string Normalised(std::string_view path) {
  std::string normal;
  for (const char c : path) {
    normal.push_back(c == '\\' ? '/' : c);
    // Testing the result, not the input, also catches repeats: "a/././b" shrinks to "a/" twice and
    // ends as "a/b". A leading "./" and any ".." stay.
    if (normal.ends_with("/./")) normal.resize(normal.size() - 2);
  }
  return normal;
}

std::size_t NameStart(std::string_view path) { return path.find_last_of(kSeparators) + 1; }

// The place of the point before the extension; the path's length when it has none.
std::size_t ExtensionStart(std::string_view path) {
  // A point in a folder does not count: "a.b/c" has no extension.
  const std::size_t point = path.rfind('.');
  return point == path.npos || point < NameStart(path) ? path.size() : point;
}

// A drive or a network share is never taken for a name within the folder, so that a script brought
// from another system fails with the name it gave.
bool IsAbsolute(std::string_view name) {
  const bool hasDrive = name.size() > 2 && IsLetter(name[0]) && name[1] == ':' &&
                        kSeparators.find(name[2]) != kSeparators.npos;
  return hasDrive || name.starts_with('/') || name.starts_with("\\\\");
}

std::string MakePath(std::string_view base, std::string_view subfolder, std::string_view name,
                     std::string_view extension) {
  const PathParts parts = SplitPath(RTrim(name));
  std::string file(RTrim(parts.name));
  if (file.empty()) file = "unknown";
  if (Trim(extension).empty()) extension = parts.extension;
  if (!extension.empty()) file.append(".").append(extension);
  // Base "/w", subfolder "kfile", name "sub/a.stp" and extension "k01" give "/w/sub/kfile/a.k01".
  return JoinPath(JoinPath(JoinPath(base, RTrim(parts.folder)), subfolder), file);
}

}  // namespace

PathParts SplitPath(std::string_view path) {
  const std::string normal = Normalised(path);
  const std::size_t name = NameStart(normal);
  const std::size_t point = ExtensionStart(normal);
  // Without an extension `point` is the length, and substr would throw for point + 1, hence the
  // limit.
  return {normal.substr(0, name > 1 ? name - 1 : name), normal.substr(name, point - name),
          normal.substr(std::min(point + 1, normal.size()))};
}

std::string FileNameOf(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string JoinPath(std::string_view folder, std::string_view name) {
  // This needs the name as given, since Normalised would turn a single leading '\' into the '/'
  // that counts as absolute.
  if (folder.empty() || IsAbsolute(name)) return Normalised(name);
  if (name.starts_with('\\')) name.remove_prefix(1);
  std::string path = Normalised(folder);
  if (!path.ends_with('/')) path += '/';
  return Normalised(path.append(name));
}

std::string RelativePath(std::string_view path, std::string_view folder) {
  const std::string normal = Normalised(path);
  // Joining with an empty name adds the closing '/', so that "/work" is not found at the start of
  // "/workshop/a".
  const std::string prefix = JoinPath(folder, "");
  return StartsWithNoCase(normal, prefix) ? normal.substr(prefix.size()) : normal;
}

std::string AddDefaultExt(std::string_view name, std::string_view extension) {
  return ExtensionStart(name) < name.size() ? std::string(name) : SetExt(name, extension);
}

std::string SetExt(std::string_view name, std::string_view extension) {
  return std::string(name.substr(0, ExtensionStart(name))).append(extension);
}

std::string CutSecondDot(std::string_view name) {
  // The search starts behind the folders: "d.x/a.b.c" becomes "d.x/a.b".
  const std::size_t first = name.find('.', NameStart(name));
  return std::string(first == name.npos ? name : name.substr(0, name.find('.', first + 1)));
}

bool StripFixedLen(std::string& name) { return StripSuffix(name, "(FIXEDLEN)"); }

std::string MakeFullPath(std::string_view base, std::string_view name, std::string_view extension) {
  return MakePath(base, "", name, extension);
}

std::string MakeKfilePath(std::string_view base, std::string_view name,
                          std::string_view extension) {
  return MakePath(base, kKfileFolder, name, extension);
}

std::string MakeScriptPath(std::string_view base, std::string_view name) {
  return JoinPath(base, AddDefaultExt(name, ".stp"));
}

}  // namespace zq
