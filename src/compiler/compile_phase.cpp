/*
 * Runs the compile phase from its first log message to the closing of its files. Compile sets up
 * the work area, rtmn0 prepares the input and output, and CompileStages then takes the script one
 * stage at a time. Within a stage, CompileStageBody compiles the current statement and has rtclass
 * move to the next, with rt.statementCode telling both loops what comes. A statement that fails
 * does not end the stage; only Stopped or FINISH= does.
 */
#include "compiler/compile_phase.h"

#include <string>

#include "compiler/classifier.h"
#include "compiler/code/format_settings.h"
#include "compiler/compile_start.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/listing/listing.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/stage/stage.h"
#include "compiler/statements/statements.h"
#include "compiler/text_statements.h"
#include "compiler/work_area.h"
#include "framework/messages/log.h"
#include "preproc/preprocess_only_run.h"
#include "preproc/preprocessor.h"

namespace zq {
namespace compiler {
namespace {

// The ranges rest on the order of the Statement enumerators, so a new one must be placed inside
// the group whose function compiles it.
int CompileStatement(COMRTI& rt) {
  const Statement code = rt.statementCode;
  if (IsBetween(code, Statement::Accept, Statement::Ignore)) return rtsimple(rt);
  if (IsBetween(code, Statement::Define, Statement::ArrayTemp)) return rtcond(rt);
  if (IsBetween(code, Statement::HT, Statement::GlobalFL)) return rttext(rt);
  if (code == Statement::PrintTable) return rtptab(rt);
  if (IsBetween(code, Statement::Deck, Statement::Shape)) return rtdeck(rt);
  return Fail(rt, RunMessage::StatementOutOfOrder);
}

void ExplainTableSpace(RunContext& run) {
  ZQLog(run, LogLevel::Error, "Allocated space for table values exceeded limit");
  ZQLog(run, LogLevel::Error, "Either there's too many tables or too many pages to be printed");
  ZQLog(run, LogLevel::Error, "Please split stp file into 2 separate table stage runs");
}

void CompileStageBody(COMRTI& rt) {
  while (!Stopped(rt)) {
    // Comes before the test for Finish, so options set by a last FORMAT= are still considered.
    EmitPendingFormats(rt);
    if (rt.statementCode == Statement::Finish) return;
    if (CompileStatement(rt) != 0 && rt.pendingError == RunMessage::FaultyRecordSize) {
      ExplainTableSpace(rt.run);
    }
    // Also runs after a failed statement, so a table's own options cannot leak into the next one.
    EndTableFormats(rt);
    rtclass(rt);
  }
}

void CompileStages(COMRTI& rt) {
  rtgetc(rt);
  while (!Stopped(rt) && rt.statementCode == Statement::Start) {
    rtstage(rt);
    if (rt.statementCode == Statement::EndOfScript) return;
    CompileStageBody(rt);
    if (!Stopped(rt)) rtstend(rt);
  }
}

void CleanUp(COMRTI& rt) {
  ShowStep(rt, "4");
  FLCLOSE(rt.run, FileUnit::Code);
  FLCLOSE(rt.run, FileUnit::Labels);
  rtlistClose(rt);
  preproc::PPFreeState(rt.run);
}

void Compile(RunContext& run) {
  COMRTI rt(run);
  if (run.ppOnly != PPOnly::Off) {
    if (preproc::PPOnlyRun(run) != 0) Abort(run);
  } else if (rtmn0(rt) != 0) {
    Abort(run);
  } else {
    CompileStages(rt);
  }
  CleanUp(rt);
  // Errors in the script let the compile go on to the end; only here, with the files closed, do
  // they abort the run.
  if (rt.runErrorLevel >= Severity::Error) Abort(run);
}

}  // namespace
}  // namespace compiler

int COMRTI(RunContext& run) {
  const std::string phase =
      run.zqvars.productTitle + " version " + run.version + " compilation phase ";
  ZQLog(run, LogLevel::Milestone, phase + "startup");
  compiler::Compile(run);
  ZQLog(run, LogLevel::Milestone, phase + "completed");
  return Stopped(run) ? -1 : 0;
}

}  // namespace zq
