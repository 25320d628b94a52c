#include "engine/execution_phase.h"

#include "framework/messages/log.h"

namespace zq {

int TX_ExecutionPhase(RunContext& run) {
  ZQLog(run, LogLevel::Error, "This build has no execute phase");
  return Abort(run);
}

}  // namespace zq
