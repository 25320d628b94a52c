/*
 * Notes the sizes of both possible logs before a run and afterwards returns the bytes beyond them,
 * from the first log that has grown. With 100 bytes before and 160 after, the last 60 come back.
 */
#include "framework/files/log_tail.h"

#include <algorithm>

#include "framework/files/output_names.h"
#include "framework/files/paths.h"
#include "framework/files/text_files.h"

namespace zq {
namespace {

// The log bears the name of the script as spelled: one in another case is another script's.
constexpr platform::Spelling kLogSpelling = platform::Spelling::Exact;

std::unique_ptr<platform::File> OpenToRead(const std::string& path, platform::Spelling spelling) {
  return platform::Files().Open(path, platform::OpenMode::Read, spelling);
}

}  // namespace

std::string PeekAtFile(const std::string& path, std::int64_t offset, platform::Spelling spelling) {
  const std::unique_ptr<platform::File> file = OpenToRead(path, spelling);
  const std::int64_t size = file ? file->Size() : 0;
  if (size <= offset) return {};
  std::string bytes(static_cast<std::size_t>(size - offset), '\0');
  // A short read gives nothing, since the rest of the buffer would still be zeros.
  if (file->ReadAt(offset, WritableBytes(bytes)) != size - offset) return {};
  return bytes;
}

LogTail::LogTail(std::string_view scriptName) {
  const std::string script = FindScriptPath(platform::CurrentFolder(), scriptName);
  logs_ = {{{MakeLogName(script, false)}, {MakeLogName(script, true)}}};
  for (Watched& log : logs_) {
    // A log that cannot be opened yet keeps size 0, so whatever the run writes to it counts as
    // new. A negative size is taken as 0 too.
    if (const auto file = OpenToRead(log.path, kLogSpelling))
      log.size = std::max<std::int64_t>(file->Size(), 0);
  }
}

LogTail::Lines LogTail::Read() const {
  for (const Watched& log : logs_) {
    std::string bytes = PeekAtFile(log.path, log.size, kLogSpelling);
    if (bytes.empty()) continue;
    // The mark stands at the very start of a file, so it turns up here when the log was new or
    // empty before the run.
    if (bytes.starts_with(kUtf8Mark)) bytes.erase(0, kUtf8Mark.size());
    return {log.path, WithPlainLineEnds(bytes)};
  }
  return {};
}

}  // namespace zq
