/*
 * Reports and counts what goes wrong while compiled code runs. Counts go both to the stage's
 * Errors and to the host's status record, and the severity level in Errors is what later stops the
 * run. ProgramError and NotColumnBinary only report and return Flow::Fault, leaving the counts
 * alone.
 */
#include "engine/faults.h"

#include <algorithm>

#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

constexpr std::string_view kFaultyCode = "Faulty compiled code";

// The host's counters stop at their largest value.
void CountInStatus(std::int32_t& counter) { counter += counter < INT32_MAX; }

}  // namespace

void CountFault(RunContext& run, Errors& errors) {
  CountInStatus(run.zqvars.hostStatus->executeErrors);
  ++errors.faultCount;
}

void CountDataError(RunContext& run, Errors& errors) {
  CountInStatus(run.zqvars.hostStatus->executeDataErrors);
  ++errors.dataErrors;
}

void RaiseErrorLevel(Errors& errors, Severity level) {
  // The level can rise but not fall, so a later, milder error does not hide a grave one.
  errors.level = std::max(errors.level, level);
}

Flow ProgramError(RunContext& run, std::string_view tag) {
  RunMessageLogText(run, RunMessage::ProgramError, tag);
  return Flow::Fault;
}

Flow NotColumnBinary(RunContext& run) {
  ZQErrorBox(run, Ask::Yes, "Code not valid if ASCII RCP is not used", kFaultyCode);
  return Flow::Fault;
}

void ReportFaultyCode(RunContext& run, Errors& errors, std::int64_t position, int opcode) {
  ZQErrorBox(run, Ask::Yes,
             Format("Faulty code at position %lld, instruction is %d",
                    static_cast<long long>(position), opcode),
             kFaultyCode);
  // Raises the level as well as the count, since a count alone would let the stage's later steps
  // run.
  RaiseErrorLevel(errors, Severity::Abort);
  CountFault(run, errors);
}

}  // namespace zq::engine
