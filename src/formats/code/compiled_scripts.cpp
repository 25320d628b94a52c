/*
 * Finds the code file of each named script, reads just its header, and stops at the first script
 * whose compile failed or whose file cannot be read.
 */
#include "formats/code/compiled_scripts.h"

#include "formats/code/code_file.h"
#include "framework/files/internal_files.h"
#include "framework/messages/log.h"
#include "platform/file_system.h"

namespace zq {
namespace {

int CheckScriptCompiled(RunContext& run, std::string_view scriptName, FileUnit unit) {
  const std::string path = FindInternalFile(run, scriptName, InternalUnit::ICF);
  if (!platform::Files().Exists(path)) return 0;
  if (FLOPEN(run, unit, path) != 0) return -1;
  const std::optional<CodeFileHeader> header = ReadCodeFileHeader(run, unit);
  // The header is already decoded in memory, so the unit can be freed before the result is judged,
  // which leaves it free for the next script either way.
  FLCLOSE(run, unit);
  if (header && !header->CompileFailed()) return 0;
  ZQLogUtf8(run, LogLevel::Error, path);
  RunMessageLog(run, header ? RunMessage::PreviousStageHasErrors : RunMessage::DiskFileError);
  return -1;
}

}  // namespace

int CheckScriptsCompiled(RunContext& run, std::span<const std::string> scriptNames, FileUnit unit) {
  for (const std::string& name : scriptNames) {
    if (CheckScriptCompiled(run, name, unit) != 0) return -1;
  }
  return 0;
}

}  // namespace zq
