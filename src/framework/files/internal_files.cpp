#include "framework/files/internal_files.h"

#include <vector>

#include "framework/files/paths.h"
#include "framework/files/text_files.h"
#include "framework/messages/reports.h"
#include "framework/run_context.h"

namespace zq {
namespace {

using platform::Files;
using platform::OpenMode;
using platform::Spelling;

// The extensions of the scripts that IDF= and ITF= may name.
constexpr std::string_view kScriptExtensions[] = {"stp", "stpx", "stpn", "stpu", "stpxu"};

bool IsCompilerOutput(InternalUnit unit) {
  return unit == InternalUnit::ICF || unit == InternalUnit::ILF;
}

std::string KfilePath(const RunContext& run, InternalUnit unit) {
  return MakeKfilePath(run.zqvars.scriptFolder, run.zqvars.scriptName, ExtensionOf(unit));
}

// A file that is only read may also lie beside the script; the tables file never does.
std::string ExistingPath(const RunContext& run, InternalUnit unit, OpenMode mode) {
  const std::string path = KfilePath(run, unit);
  if (mode != OpenMode::Read || unit == InternalUnit::ITF || OwnFileExists(path)) return path;
  const std::string beside =
      MakeFullPath(run.zqvars.scriptFolder, run.zqvars.scriptName, ExtensionOf(unit));
  return OwnFileExists(beside) ? beside : path;
}

int CheckOpened(RunContext& run, const InternalFile& file, Message failure) {
  if (file.handle) return 0;
  ReportFileMessage(run, failure, file.name);
  return -1;
}

// A file that should be there to be read is named as missing, with the place where it was looked
// for, rather than as one that cannot be written. The tables file keeps its own message.
int CheckFound(RunContext& run, InternalUnit unit, const InternalFile& file) {
  if (file.handle || unit == InternalUnit::ITF || OwnFileExists(file.name)) return 0;
  ReportMessageWithPath(run, Message::FileNotFound, file.name);
  return -1;
}

int Create(RunContext& run, InternalUnit unit) {
  if (ZQCloseInternalFile(run, unit) != 0) return -1;
  InternalFile& file = run.zqvars.internalFiles[unit];
  file = {.name = KfilePath(run, unit), .temporary = run.tidy};
  if (file.temporary) {
    file.handle = Files().CreateTemporary("ZQinternal", file.name);
  } else {
    if (CheckOutputIsNotInput(run, file.name, Spelling::Exact) != 0) return -1;
    file.handle = Files().Open(file.name, OpenMode::Create, Spelling::Exact);
  }
  return CheckOpened(run, file, Message::UnableToWrite);
}

int Reopen(RunContext& run, InternalFile& file) {
  if (file.kept->Seek(0) == 0) file.handle = std::move(file.kept);
  return CheckOpened(run, file, Message::UnableToOpen);
}

// The script that IDF= or ITF= names, made absolute against the folder and without an extension,
// as its file spells it on disk: the one spelled as given when there is one, else one in any case;
// failing a script, as its code file spells it.
std::string SpelledScriptName(std::string_view folder, std::string_view scriptName) {
  const std::string given = JoinPath(folder, scriptName);
  std::vector<std::string> candidates;
  for (const std::string_view extension : kScriptExtensions) {
    candidates.push_back(MakeFullPath("", given, extension));
  }
  // A script that has gone is known by its code file.
  candidates.push_back(MakeFullPath("", given, ExtensionOf(InternalUnit::ICF)));
  candidates.push_back(MakeKfilePath("", given, ExtensionOf(InternalUnit::ICF)));
  for (const Spelling spelling : {Spelling::Exact, Spelling::AnyCase}) {
    for (const std::string& candidate : candidates) {
      if (!Files().Exists(candidate, spelling)) continue;
      const std::string name = SplitPath(platform::NativePath(candidate)).name;
      return JoinPath(SplitPath(given).folder, name);
    }
  }
  return given;
}

}  // namespace

bool OwnFileExists(std::string_view path) { return Files().Exists(path, Spelling::Exact); }

std::string_view ExtensionOf(InternalUnit unit) {
  constexpr std::string_view kExtensions[] = {"icf", "ilf", "idf", "itf"};
  return kExtensions[static_cast<std::size_t>(unit)];
}

int ZQOpenInternalFile(RunContext& run, InternalUnit unit, InternalMode mode) {
  if (mode == InternalMode::Create) return Create(run, unit);
  InternalFile& file = run.zqvars.internalFiles[unit];
  if (file.handle) return 0;
  if (file.kept) return Reopen(run, file);

  const OpenMode openMode =
      mode == InternalMode::Update && !IsCompilerOutput(unit) ? OpenMode::Update : OpenMode::Read;
  file = {.name = ExistingPath(run, unit, openMode)};
  file.handle = Files().Open(file.name, openMode, Spelling::Exact);
  if (CheckFound(run, unit, file) != 0) return -1;
  return CheckOpened(run, file,
                     unit == InternalUnit::ITF ? Message::UnableToOpen : Message::UnableToWrite);
}

int AttachInternalFile(RunContext& run, InternalUnit internal, FileUnit unit) {
  if (ZQOpenInternalFile(run, internal, InternalMode::Read) != 0) return -1;
  const InternalFile& file = run.zqvars.internalFiles[internal];
  return FLATTACH(run, unit, file.name, *file.handle, UnitMode::AttachedRead);
}

bool InternalFileExists(RunContext& run, InternalUnit unit) {
  const InternalFile& file = run.zqvars.internalFiles[unit];
  return file.handle || file.kept || OwnFileExists(ExistingPath(run, unit, OpenMode::Read));
}

int ZQCloseInternalFile(RunContext& run, InternalUnit unit) {
  InternalFile& file = run.zqvars.internalFiles[unit];
  if (!file.handle) return 0;

  const int detached = FLDETACH(run, *file.handle);
  std::unique_ptr<platform::File> handle = std::move(file.handle);
  if (file.temporary) {
    file.kept = std::move(handle);
  } else if (handle->Close() != 0) {
    ReportFileMessage(run, Message::UnableToClose, file.name);
    return Abort(run);
  }
  return detached;
}

std::string FindInternalFile(const RunContext& run, std::string_view scriptName,
                             InternalUnit unit) {
  const std::string script = SpelledScriptName(run.zqvars.scriptFolder, scriptName);
  const std::string_view code = ExtensionOf(InternalUnit::ICF);
  const bool onlyBeside = !OwnFileExists(MakeKfilePath("", script, code)) &&
                          OwnFileExists(MakeFullPath("", script, code));
  return onlyBeside ? MakeFullPath("", script, ExtensionOf(unit))
                    : MakeKfilePath("", script, ExtensionOf(unit));
}

void MakeKfileFolder(std::string_view folder) {
  Files().MakeFolder(JoinPath(folder, kKfileFolder));
}

}  // namespace zq
