#include "driver/run_files.h"

#include <algorithm>
#include <iterator>

#include "formats/code/code_file.h"
#include "framework/files/internal_files.h"
#include "framework/files/output_names.h"
#include "framework/files/paths.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/text/strings.h"
#include "platform/code_page.h"

namespace zq {
namespace {

using platform::FileDialog;
using platform::Files;

constexpr std::size_t kMostIdfNames = 16;

int RequireOwnFile(RunContext& run, InternalUnit unit) {
  const std::string path =
      MakeKfilePath(run.zqvars.scriptFolder, run.zqvars.scriptName, ExtensionOf(unit));
  if (OwnFileExists(path)) return 0;
  RunMessageLogW(run, RunMessage::CompilationFailed, Utf8ToWide(path));
  return -1;
}

// A run that compiles or executes replaces its own internal files, so it cannot carry on from them:
// a script that names itself, or another script of the same name in the same folder.
bool IsOwnCodeFile(const RunContext& run, std::string_view codeFile) {
  if (!run.runCompile && !run.runExecute) return false;
  const std::string_view extension = ExtensionOf(InternalUnit::ICF);
  const ZQVars& vars = run.zqvars;
  const auto leadsTo = [&](const std::string& own) {
    return OwnFileExists(own) && Files().SameFile(codeFile, own);
  };
  return leadsTo(MakeKfilePath(vars.scriptFolder, vars.scriptName, extension)) ||
         leadsTo(MakeFullPath(vars.scriptFolder, vars.scriptName, extension));
}

// Checks that the script has been compiled and, when this run is to read it, that the file of its
// results (IDF or ITF) lies beside its code file.
int CheckSetupFileZQ(RunContext& run, InternalUnit results, std::string_view name) {
  const std::string codeFile =
      FindInternalFile(run, JoinPath(run.zqvars.scriptFolder, name), InternalUnit::ICF);
  for (const InternalUnit unit : {InternalUnit::ICF, InternalUnit::ILF, results}) {
    const std::string path = MakeFullPath("", codeFile, ExtensionOf(unit));
    if ((unit != results || run.runExecute) && !OwnFileExists(path)) {
      ReportMessageWithPath(run, Message::FileNotFound, path);
      return -1;
    }
  }
  if (!IsOwnCodeFile(run, codeFile)) return 0;
  ReportMessageWithPath(run, Message::DuplicateUsage, codeFile);
  return -1;
}

// Nothing when the user cancels.
std::optional<std::string> ChooseZQScript(RunContext& run, std::string title,
                                          InternalUnit results) {
  const FileDialog dialog{.title = std::move(title),
                          .folder = run.zqvars.scriptFolder,
                          .filter = "ZQ script (stpx,stp,stpxu,stpu,stpn)",
                          .defaultExtension = "stpx"};
  while (std::optional<std::string> name = platform::AskFileName(dialog)) {
    if (CheckSetupFileZQ(run, results, *name) == 0) return name;
  }
  return std::nullopt;
}

int SettleIdfNames(RunContext& run, std::string_view text) {
  const std::vector<std::string_view> names = Split(text, ';');
  if (names.empty() || text == kAskUser) {
    const auto name = ChooseZQScript(run, "ZQ - internal data file name", InternalUnit::IDF);
    if (!name) return -1;
    run.idfName = {*name};
    return 0;
  }
  if (names.size() > kMostIdfNames) {
    ZQErrorA(run, ScriptError::LimitExceeded, Format("IDF= takes %zu names", kMostIdfNames));
    return -1;
  }
  for (const std::string_view name : names) {
    if (CheckSetupFileZQ(run, InternalUnit::IDF, name) != 0) return -1;
    run.idfName.emplace_back(name);
  }
  return 0;
}

int SettleItfName(RunContext& run, std::string_view text) {
  if (text == kAskUser || (text.empty() && run.firstStage == StageType::Print)) {
    run.itfName =
        ChooseZQScript(run, "ZQ - internal tables file name", InternalUnit::ITF).value_or("");
    return run.itfName.empty() ? -1 : 0;
  }
  run.itfName = text;
  return text.empty() ? 0 : CheckSetupFileZQ(run, InternalUnit::ITF, text);
}

// The run's own code file, where a run that does not compile reads it; empty when there is none.
std::string OwnCodeFile(const RunContext& run) {
  const std::string_view extension = ExtensionOf(InternalUnit::ICF);
  const ZQVars& vars = run.zqvars;
  for (const std::string& path : {MakeKfilePath(vars.scriptFolder, vars.scriptName, extension),
                                  MakeFullPath(vars.scriptFolder, vars.scriptName, extension)}) {
    if (OwnFileExists(path)) return path;
  }
  return "";
}

}  // namespace

int ProtectWhatTheCompileRead(RunContext& run) {
  if (run.runCompile) return 0;
  const std::string codePath = OwnCodeFile(run);
  if (codePath.empty()) return 0;
  if (FLOPEN(run, FileUnit::Code, codePath) != 0) return -1;
  const std::optional<CodeFileHeader> header = ReadCodeFileHeader(run, FileUnit::Code);
  // A header that cannot be read is refused by the phase that reads the code.
  const std::optional<std::vector<std::string>> inputs =
      header ? ReadInputsRecord(run, FileUnit::Code, *header) : std::vector<std::string>{};
  FLCLOSE(run, FileUnit::Code);
  if (!inputs) {
    RunMessageLogText(run, RunMessage::DiskFileError, codePath);
    return -1;
  }
  for (const std::string& input : *inputs)
    run.protectedFiles.push_back(JoinPath(run.zqvars.scriptFolder, input));
  return 0;
}

int CheckSkippedPhases(RunContext& run) {
  if (run.runExecute) return run.runCompile ? 0 : RequireOwnFile(run, InternalUnit::ICF);
  const bool printsOwnTables = run.runPrint && run.firstStage != StageType::Print;
  return printsOwnTables ? RequireOwnFile(run, InternalUnit::ITF) : 0;
}

void DeleteStaleInternalFiles(RunContext& run) {
  const auto remove = [&](InternalUnit unit) {
    ZQDeleteFile(run, MakeFullPath("", run.scriptPath, ExtensionOf(unit)));
  };
  if (run.runCompile && run.zqvars.ppOnly == PPOnly::Off) {
    remove(InternalUnit::ICF);
    remove(InternalUnit::ILF);
  }
  if (run.runExecute) {
    // The records of earlier waves that lie only beside the script are kept: ADDWRT cannot extend
    // them there, and its run then fails to find the file in the kfile folder.
    const bool extendsKfileData = OwnFileExists(MakeKfilePath(
        run.zqvars.scriptFolder, run.zqvars.scriptName, ExtensionOf(InternalUnit::IDF)));
    if (run.newIdf || extendsKfileData) remove(InternalUnit::IDF);
    remove(InternalUnit::ITF);
  }
}

int SettleEarlierRuns(RunContext& run, const ParameterBuffer& parameters) {
  if (run.firstStage == StageType::Tables && SettleIdfNames(run, parameters.Text(Rcp::Idf)) != 0) {
    return -1;
  }
  return SettleItfName(run, parameters.Text(Rcp::Itf));
}

int SettleOutputBase(RunContext& run, const ParameterBuffer& parameters) {
  std::optional<std::string> name = parameters.Text(Rcp::Output);
  if (name == kAskUser) {
    name = platform::AskFileName({.purpose = FileDialog::Purpose::Save,
                                  .title = "ZQ - output file name",
                                  .folder = run.zqvars.scriptFolder,
                                  .filter = "Output files (out)",
                                  .defaultExtension = "out"});
    if (!name) return -1;
  }
  LogTextWithPrefix(run, "OUTPUT=", *name);
  if (!name->empty()) run.outputBase = MakeFullPath(run.zqvars.scriptFolder, *name, "stp");

  const std::string tables = MakeTablesName(run.outputBase, run.zqvars.oldNames);
  if (parameters.Given(Rcp::NewTab) && run.runPrint && OwnFileExists(tables)) {
    RunMessageLogW(run, RunMessage::FileNameAlreadyInUse, Utf8ToWide(tables));
    return -1;
  }
  return 0;
}

}  // namespace zq
