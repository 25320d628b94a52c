#include "driver/run_files.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "driver/data_files.h"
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

std::string KfilePathOf(const RunContext& run, InternalUnit unit) {
  return MakeKfilePath(run.zqvars.scriptFolder, run.zqvars.scriptName, ExtensionOf(unit));
}

int RequireOwnFile(RunContext& run, InternalUnit unit) {
  const std::string path = KfilePathOf(run, unit);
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

std::string PunchFilePath(const PunchFile& punch) {
  std::string path = punch.path;
  StripFixedLen(path);
  return path;
}

// Every file that the selected phases write, by the name it will have, whether it exists yet or
// not. Outputs that depend on what the script holds, such as the report of LIST CSV, the contents
// and the exports, are checked when they are opened.
std::vector<std::string> FilesTheRunWrites(const RunContext& run) {
  const std::string& base = run.outputBase;
  std::vector<std::string> files{MakeLogName(run.scriptPath, run.oldNames)};
  const auto add = [&](bool written, std::string path) {
    if (written) files.push_back(std::move(path));
  };
  const bool compiles = run.runCompile && run.ppOnly == PPOnly::Off;
  add(compiles && !run.noListing, MakeListingName(base, run.oldNames));
  add(run.runExecute && !run.noReport, MakeReportName(base, run.oldNames));
  add(run.runPrint && !run.noTables, MakeTablesName(base, run.oldNames));
  add(run.runPrint && run.spreadsheet, MakeTablesCsvName(base, run.oldNames));
  add(run.runPrint && run.xtabml, MakeTablesXmlName(base, run.oldNames));
  add(run.runPrint && run.indexFile, MakeIndexName(base, run.oldNames));
  for (const InternalUnit unit : {InternalUnit::ICF, InternalUnit::ILF})
    add(compiles && !run.tidy, KfilePathOf(run, unit));
  add(run.runExecute && !run.tidy && !run.noWrite, KfilePathOf(run, InternalUnit::IDF));
  add(run.runExecute && !run.tidy, KfilePathOf(run, InternalUnit::ITF));
  for (const PunchFile& punch : run.punchFile) add(!punch.path.empty(), PunchFilePath(punch));
  return files;
}

// A punch file replaces or extends the file it names line by line, so it may be no other file of
// the run, nor one of the internal files in the kfile folder, whichever run wrote them. Nor is it
// the contents or the report of LIST CSV, which the run writes when the script asks for them.
int CheckPunchFilesStandAlone(RunContext& run, std::span<const std::string> written) {
  std::vector<std::string> others(written.begin(), written.end());
  for (const InternalUnit unit :
       {InternalUnit::ICF, InternalUnit::ILF, InternalUnit::IDF, InternalUnit::ITF}) {
    others.push_back(KfilePathOf(run, unit));
  }
  if (run.runExecute) others.push_back(MakeReportCsvName(run.outputBase, run.oldNames));
  if (run.runPrint) others.push_back(MakeContentsName(run.outputBase, run.oldNames));
  for (const PunchFile& punch : run.punchFile) {
    if (punch.path.empty()) continue;
    const std::string path = PunchFilePath(punch);
    // The punch file itself is among the files written, once.
    if (std::ranges::count_if(
            others, [&](const std::string& other) { return NameSameFile(path, other); }) > 1) {
      ReportMessageWithPath(run, Message::DuplicateUsage, path);
      return -1;
    }
  }
  return 0;
}

// Under TIDY the internal files live in the temporary folder for the run alone, so there is none
// to add to: ADDWRT or ADDTAB would extend the kfile folder's data or tables with records and
// weights whose code goes with the temporary folder.
int CheckTidyAddsNothing(RunContext& run) {
  if (!run.tidy || !run.runExecute || (run.newIdf && !run.addTab)) return 0;
  RunMessageLogText(run, RunMessage::TidyKeepsNothingToAddTo, run.newIdf ? "ADDTAB" : "ADDWRT");
  return -1;
}

// The data files that this run reads and the record does not name yet, as the record names them.
std::vector<std::string> DataFilesToRecord(const RunContext& run,
                                           std::span<const std::string> recorded) {
  std::vector<std::string> paths;
  const auto add = [&](const std::string& file) {
    if (file.empty()) return;
    std::string path = RecordedInputPath(file, run.zqvars.scriptFolder);
    if (std::ranges::find(recorded, path) == recorded.end() &&
        std::ranges::find(paths, path) == paths.end()) {
      paths.push_back(std::move(path));
    }
  };
  for (const DataInput& input : run.dataInputs) {
    add(input.listPath);
    std::ranges::for_each(input.files, add);
  }
  return paths;
}

// A run that executes without compiling adds the data files it reads to the record of its code
// file, so that later runs through the same code keep their outputs off them too. A code file that
// holds them all already, or one of an older compile without a record, is left as it is.
int RecordWhatTheExecuteReads(RunContext& run) {
  if (run.runCompile || !run.runExecute) return 0;
  const std::string codePath = OwnCodeFile(run);
  if (codePath.empty() || DataFilesToRecord(run, {}).empty()) return 0;

  const std::unique_ptr<platform::File> file = Files().Open(codePath, platform::OpenMode::Update);
  if (!file) {
    ReportFileMessage(run, Message::UnableToWrite, codePath);
    return -1;
  }
  if (FLATTACH(run, FileUnit::Code, codePath, *file, UnitMode::AttachedWrite) != 0) return -1;
  std::optional<CodeFileHeader> header = ReadCodeFileHeader(run, FileUnit::Code);
  const std::optional<std::vector<std::string>> recorded =
      header ? ReadInputsRecord(run, FileUnit::Code, *header) : std::nullopt;
  int result = 0;
  if (recorded && header->inputsPos != 0) {
    const std::vector<std::string> added = DataFilesToRecord(run, *recorded);
    if (!added.empty())
      result = AppendToInputsRecord(run, FileUnit::Code, *header, *recorded, added);
  }
  if (FLCLOSE(run, FileUnit::Code) != 0) result = -1;
  if (result != 0) return -1;
  if (file->Close() == 0) return 0;
  ReportFileMessage(run, Message::UnableToClose, codePath);
  return -1;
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

namespace {

void DeleteStaleInternalFiles(RunContext& run) {
  const auto remove = [&](InternalUnit unit) {
    ZQDeleteFile(run, MakeFullPath("", run.scriptPath, ExtensionOf(unit)));
  };
  if (run.runCompile && run.ppOnly == PPOnly::Off) {
    remove(InternalUnit::ICF);
    remove(InternalUnit::ILF);
  }
  if (run.runExecute) {
    // The records of earlier waves that lie only beside the script are kept: ADDWRT cannot extend
    // them there, and its run then fails to find the file in the kfile folder.
    const bool extendsKfileData = OwnFileExists(KfilePathOf(run, InternalUnit::IDF));
    if (run.newIdf || extendsKfileData) remove(InternalUnit::IDF);
    remove(InternalUnit::ITF);
  }
}

}  // namespace

int SettleOwnFiles(RunContext& run) {
  if (CheckTidyAddsNothing(run) != 0) return -1;
  std::vector<std::string> written = FilesTheRunWrites(run);
  if (CheckPunchFilesStandAlone(run, written) != 0) return -1;
  if (ClaimOwnFiles(run, std::move(written)) != 0 || CreateChosenPunchFiles(run) != 0) return -1;
  DeleteStaleInternalFiles(run);
  return RecordWhatTheExecuteReads(run);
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

  const std::string tables = MakeTablesName(run.outputBase, run.oldNames);
  if (parameters.Given(Rcp::NewTab) && run.runPrint && OwnFileExists(tables)) {
    RunMessageLogW(run, RunMessage::FileNameAlreadyInUse, Utf8ToWide(tables));
    return -1;
  }
  return 0;
}

}  // namespace zq
