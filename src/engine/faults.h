// The ways in which a handler leaves the straight path: jumps, faults and error counts.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/instruction.h"
#include "engine/core/program.h"
#include "engine/core/stage.h"
#include "framework/messages/catalogues.h"
#include "framework/run_context.h"

namespace zq::engine {

// For `return JumpTo(tx.control, position);`. A position at which no instruction begins is a fault.
inline Flow JumpTo(Control& control, std::int64_t position) {
  control.jumpTarget = position;
  return Flow::Jump;
}

// Both count in the stage and in the host's status record.
void CountFault(RunContext& run, Errors& errors);
void CountDataError(RunContext& run, Errors& errors);

// From Severity::Error on, the run stops once the stage's current step has ended.
void RaiseErrorLevel(Errors& errors, Severity level);

// Logs a state that sound code cannot reach. Returns Flow::Fault.
Flow ProgramError(RunContext& run, std::string_view tag);

// Reports an instruction for punches met in a record that holds text. Returns Flow::Fault.
Flow NotColumnBinary(RunContext& run);

// Reports the faulty instruction at that position and fails the stage.
void ReportFaultyCode(RunContext& run, Errors& errors, std::int64_t position, int opcode);

}  // namespace zq::engine
