#include "driver/entry.h"

#include "driver/memory_guard.h"
#include "driver/phases.h"
#include "export/convert/data_convert.h"
#include "framework/files/output_names.h"
#include "framework/files/paths.h"
#include "framework/messages/reports.h"
#include "framework/run_context.h"
#include "platform/plain_locale.h"

namespace zq {
namespace {

constexpr std::size_t kShortVersionLength = 4;

std::string_view ProductName(Dialect dialect) {
  if (dialect == Dialect::Brivantel) return "Brivantel ZQ";
  if (dialect == Dialect::Poldex) return "Poldex";
  return dialect == Dialect::Tamblex ? "TamblexZQ" : "ZORVA ZQ";
}

void SetRunDefaults(RunContext& run, HostStatus& status) {
  run.dialect = GetDialectCode();
  if (run.dialect < Dialect::Poldex) run.version = kVersion;
  run.versionShort = run.version.substr(0, kShortVersionLength);
  run.zqvars.productTitle = std::string(ProductName(run.dialect)) + " 64";
  run.zqvars.hostStatus = &status;
  run.zqvars.scriptFolder = platform::CurrentFolder();
}

// Carries out the work in a fresh run. No exception may reach a host, which may be written in C.
template <typename Work>
int InNewRun(HostStatus& status, Work work) {
  return GuardMemory(
      [&] {
        const platform::PlainLocaleScope plainNumbers;
        RunContext run;
        SetRunDefaults(run, status);
        return work(run);
      },
      [] {
        platform::CurrentTerminal().Write("Out of memory\n");
        return -1;
      });
}

struct CommandLine {
  std::string_view script;
  std::string_view options;
};

CommandLine SplitCommandLine(std::string_view line) {
  if (line.starts_with('"')) line.remove_prefix(1);
  const std::size_t quote = line.find('"');
  if (quote == line.npos) return {line};
  return {line.substr(0, quote), line.substr(quote + 1)};
}

int LocateScript(RunContext& run, std::string_view name) {
  if (!name.empty()) run.scriptPath = FindScriptPath(run.zqvars.scriptFolder, name);
  if (!platform::Files().Exists(run.scriptPath)) {
    ReportMessageWithPath(run, Message::UnableToOpenExisting, run.scriptPath);
    return -1;
  }
  run.outputBase = run.scriptPath;
  run.zqvars.scriptFolder = SplitPath(run.scriptPath).folder;
  run.zqvars.scriptName = FileNameOf(run.scriptPath);
  return 0;
}

}  // namespace

int RunCommandLine(std::string_view commandLine, HostStatus& status) {
  const CommandLine command = SplitCommandLine(commandLine);
  return InNewRun(status, [&](RunContext& run) {
    if (LocateScript(run, command.script) != 0) return -1;
    return RunPhases(run, command.options) == RunResult::Success ? 0 : -1;
  });
}

int RunDataConvert(HostStatus& status) {
  return InNewRun(
      status, [](RunContext& run) { return DataConvert(run) != 0 || PumpMessages(run) ? -1 : 0; });
}

}  // namespace zq
