/*
 * Runs the execute phase from start to close: it prepares the work area, runs stage after stage
 * until setup finds no more, and then closes files and the tables store. All steps share one
 * COMTXI, which lives for the whole phase, while FreeStage ends each stage. Trouble is passed on
 * through the run's stopped state, which RunStep checks before each step and which decides the
 * result.
 */
#include "engine/execution_phase.h"

#include <memory>

#include "engine/core/work_area.h"
#include "engine/program/run_loop.h"
#include "engine/report/data_report.h"
#include "engine/stage/stage_setup.h"
#include "engine/stage/stage_summary.h"
#include "engine/tables/tables_store_file.h"
#include "framework/files/internal_files.h"
#include "framework/messages/log.h"

namespace zq {
namespace engine {
namespace {

void LogMilestone(RunContext& run, const std::string& event) {
  ZQLog(run, LogLevel::Milestone,
        run.zqvars.productTitle + " version " + run.version + " execution phase " + event);
}

void StartPhase(COMTXI& tx) {
  tx.run.opt = {};
  StartReport(tx.run, tx.report);
  // Copied after StartReport, so whatever that sets in the options is kept. The two options
  // cleared next change only this copy and not tx.run.opt.
  tx.savedOptions = tx.run.opt;
  // Listings show numbers plainly unless the stage asks otherwise.
  tx.savedOptions.Set(Opt::CIT, false);
  tx.savedOptions.Set(Opt::ZBD, false);
}

void RunStep(COMTXI& tx, std::string_view status, void (*step)(COMTXI&)) {
  if (Stopped(tx.run)) return;
  SetStatusLine(tx.run, 2, status);
  step(tx);
  // The level is looked at after the step has ended, so a step that raises an error still runs to
  // its own end. The steps after it are skipped once the run counts as stopped.
  if (tx.errors.level >= Severity::Error) Abort(tx.run);
}

// False when there was no stage left to run.
bool RunStage(COMTXI& tx) {
  RunContext& run = tx.run;
  SetStatusLine(run, 2, "Prepare stage");
  const SetupResult setup = TX_SetupStage(tx);
  if (setup == SetupResult::NoMoreStages) return false;
  if (setup == SetupResult::Failed) Abort(run);

  RunStep(tx, "Start stage", TX_ExecuteStage);
  RunStep(tx, "List summary", TX_ListSummary);
  RunStep(tx, "Close stage", TX_CloseStage);

  SetStatusLine(run, 2, "Free memory");
  // Adds the stage's faults before FreeStage. The log line gives the total so far: 2 faults in the
  // first stage and none in the second log 2 both times.
  tx.faultTotal += tx.errors.faultCount;
  FreeStage(tx);
  if (tx.faultTotal > 0) LogLong(run, LogLevel::Error, "Errors so far", tx.faultTotal);
  return true;
}

// The tables file is written last, so that it takes no counts from a run that fails in any way.
void CloseDown(COMTXI& tx) {
  RunContext& run = tx.run;
  if (CloseInputsAndReports(tx) != 0) Abort(run);
  SetStatusLine(run, 1, "Close down tables storage");
  if (CloseTablesStore(tx) != 0) Abort(run);
  SetStatusLine(run, 1, "Close down execution");
  for (const InternalUnit unit : {InternalUnit::IDF, InternalUnit::ICF, InternalUnit::ILF}) {
    ZQCloseInternalFile(run, unit);
  }
}

}  // namespace
}  // namespace engine

int TX_ExecutionPhase(RunContext& run) {
  using namespace engine;
  LogMilestone(run, "startup");
  if (run.info) LogLong(run, LogLevel::Info, "Bytes allocated to common I", sizeof(COMTXI));
  const auto tx = std::make_unique<COMTXI>(run);
  StartPhase(*tx);
  // RunStage does its work inside the condition. Messages are pumped first, so a request to stop
  // is seen before another stage is set up, and CloseDown still follows.
  while (!PumpMessages(run) && RunStage(*tx)) {
  }
  CloseDown(*tx);
  LogMilestone(run, "completed");
  return Stopped(run) ? -1 : 0;
}

}  // namespace zq
