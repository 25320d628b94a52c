#include "driver/phases.h"

#include "compiler/compile_phase.h"
#include "driver/memory_guard.h"
#include "driver/startup.h"
#include "engine/execution_phase.h"
#include "export/export_phase.h"
#include "framework/files/internal_files.h"
#include "framework/files/output_names.h"
#include "framework/files/paths.h"
#include "framework/files/text_files.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/text/numbers.h"
#include "print/print_phase.h"

namespace zq {
namespace {

// Without a request, one that asks the user what to export. A request that fails keeps none of
// the later ones from being made, unless it has stopped the run; the phase fails all the same.
int ExportAll(RunContext& run) {
  if (run.zqvars.exports.empty()) run.zqvars.exports.emplace_back();
  bool failed = false;
  for (const ExportEntry& entry : run.zqvars.exports) {
    failed |= EX_ExportPhase(run, entry) != 0;
    if (PumpMessages(run)) return -1;
  }
  return failed ? Abort(run) : 0;
}

struct Phase {
  bool RunContext::*selected;
  std::int32_t HostStatus::*status;
  std::string_view progressText;
  int (*work)(RunContext&);
  RunResult failure;
  bool timedOnFailure;
};

constexpr Phase kPhases[] = {
    {&RunContext::runCompile, &HostStatus::compileStatus, "Checking ZQ script", COMRTI,
     RunResult::CompileFailed, true},
    {&RunContext::runExecute, &HostStatus::executeStatus, "Starting execution", TX_ExecutionPhase,
     RunResult::ExecuteFailed, true},
    {&RunContext::runPrint, &HostStatus::printStatus, "Producing tables", COMPRI,
     RunResult::PrintFailed, true},
    {&RunContext::runExport, &HostStatus::exportStatus, "Exporting data", ExportAll,
     RunResult::ExportFailed, false},
};

// True when the work returned 0 and nothing has stopped the run.
template <typename Work>
bool Succeeds(RunContext& run, Work work) {
  const int result = GuardMemory(work, [&] {
    ReportMessage(run, Message::OutOfMemory);
    return Abort(run);
  });
  return !PumpMessages(run) && result == 0;
}

bool RunPhase(RunContext& run, const Phase& phase) {
  std::int32_t& status = run.zqvars.hostStatus->*phase.status;
  status = ZQ_PHASE_RUNNING;
  LogDateStamp(run);
  ShowProgress(run, phase.progressText);

  const double start = platform::ElapsedSeconds();
  const bool done = Succeeds(run, [&] { return phase.work(run); });
  if (done || phase.timedOnFailure) {
    ZQLog(run, LogLevel::Milestone,
          DoubleToFixed(platform::ElapsedSeconds() - start, 3) + " seconds processing");
  }
  status = done ? ZQ_PHASE_DONE : ZQ_PHASE_FAILED;
  return done;
}

void OpenProgressDialog(RunContext& run) {
  const bool named = run.dialect == Dialect::Brivantel;
  run.zqvars.runStatusText = std::make_unique<platform::ProgressLine>(
      named ? "Brivantel ZQ run in progress" : "ZQ run in progress", named ? run.scriptPath : "");
  ShowProgress(run, "Starting");
}

int OpenLog(RunContext& run) {
  if (ZQOpenFileForAppend(run, MakeLogName(run.scriptPath, run.oldNames), Encoding::Utf8,
                          run.zqvars.logFile) != 0) {
    return -1;
  }
  LogDateStamp(run);
  ZQLog(run, LogLevel::Milestone, "Running in background mode");
  return 0;
}

int StartRun(RunContext& run, std::string_view options) {
  ShowProgress(run, "Checking startup");
  const std::optional<std::string> script = ZQReadWholeFile(run, run.scriptPath, Encoding::Utf8);
  if (!script || ZQStartup(run, StartupPass::Selection, options, *script) != 0) return -1;
  if (OpenLog(run) != 0 || ZQStartup(run, StartupPass::Control, options, *script) != 0) return -1;
  if (!run.tidy) MakeKfileFolder(run.zqvars.scriptFolder);
  return 0;
}

RunResult RunSteps(RunContext& run, std::string_view options) {
  if (!Succeeds(run, [&] { return StartRun(run, options); })) return RunResult::StartupFailed;
  for (const Phase& phase : kPhases) {
    if (run.*phase.selected && !RunPhase(run, phase)) return phase.failure;
  }
  return RunResult::Success;
}

void CloseInternalFiles(RunContext& run) {
  for (const InternalUnit unit :
       {InternalUnit::ICF, InternalUnit::ILF, InternalUnit::IDF, InternalUnit::ITF}) {
    if (ZQCloseInternalFile(run, unit) != 0) Abort(run);
  }
}

// Brings the result into line with the stop flag, which the close-down itself may have set.
void SettleResult(ZQVars& vars) {
  if (vars.stopFlag == StopFlag::UserStop) {
    vars.runResult = RunResult::Stopped;
  } else if (vars.stopFlag == StopFlag::Abort && vars.runResult == RunResult::Success) {
    vars.runResult = RunResult::CloseDownFailed;
  }
}

void LogTotals(RunContext& run) {
  const auto logTotal = [&](std::string_view label, std::int64_t total) {
    if (total > 0) LogLong(run, LogLevel::Info, label, total);
  };
  logTotal("Data lines read", run.dataLinesRead);
  logTotal("IDF data records", run.idfRecords);
  logTotal("Table pages", run.tablePages);
  if (run.dialect >= Dialect::Poldex && run.tablePages > 0) {
    logTotal("Total tables", run.totalTables);
  }
}

void AnnounceOutcome(RunContext& run) {
  if (run.zqvars.runResult == RunResult::Stopped) {
    ShowProgress(run, "Stopped by user");
    ZQLog(run, LogLevel::Error, kRunStoppedByUser);
  } else if (run.zqvars.runResult != RunResult::Success) {
    ShowProgress(run, "Failed");
    ZQLog(run, LogLevel::Error, "ZQ run failed and aborted");
  } else {
    ShowProgress(run, "Finished run, tidying up");
    ZQLog(run, LogLevel::Milestone, "ZQ run completed");
    LogTotals(run);
  }
}

}  // namespace

RunResult RunPhases(RunContext& run, std::string_view options) {
  if (run.zqvars.hostStatus->hostFlag < 1) OpenProgressDialog(run);
  run.zqvars.runResult = RunSteps(run, options);

  CloseInternalFiles(run);
  SettleResult(run.zqvars);
  AnnounceOutcome(run);
  LogDateStamp(run);
  if (ZQCloseFile(run, run.zqvars.logFile) != 0) Abort(run);
  SettleResult(run.zqvars);

  run.zqvars.runStatusText.reset();
  return run.zqvars.runResult;
}

}  // namespace zq
