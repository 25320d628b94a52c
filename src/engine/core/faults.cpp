/*
 * Records errors met while code runs, both in the host's status and in `tx.errors`. ProgramError
 * and NotColumnBinary only give a message and return Flow::Fault, which the handler has to pass on
 * to stop execution; they count nothing themselves, whereas ReportFaultyCode also counts a fault.
 */
#include "engine/core/faults.h"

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

void CountFault(COMTXI& tx) {
  CountInStatus(tx.run.zqvars.hostStatus->executeErrors);
  ++tx.errors.faultCount;
}

void CountDataError(COMTXI& tx) {
  CountInStatus(tx.run.zqvars.hostStatus->executeDataErrors);
  ++tx.errors.dataErrors;
}

// Keeps the higher of the two levels, so a milder error that comes later cannot lower it.
void RaiseErrorLevel(COMTXI& tx, Severity level) {
  tx.errors.level = std::max(tx.errors.level, level);
}

Flow ProgramError(COMTXI& tx, std::string_view tag) {
  RunMessageLogText(tx.run, RunMessage::ProgramError, tag);
  return Flow::Fault;
}

Flow NotColumnBinary(COMTXI& tx) {
  ZQErrorBox(tx.run, Ask::Yes, "Code not valid if ASCII RCP is not used", kFaultyCode);
  return Flow::Fault;
}

void ReportFaultyCode(COMTXI& tx, std::int64_t position, int opcode) {
  // The cast is for %lld, as std::int64_t is a plain long on some platforms.
  ZQErrorBox(tx.run, Ask::Yes,
             Format("Faulty code at position %lld, instruction is %d",
                    static_cast<long long>(position), opcode),
             kFaultyCode);
  RaiseErrorLevel(tx, Severity::Abort);
  CountFault(tx);
}

}  // namespace zq::engine
