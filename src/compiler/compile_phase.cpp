#include "compiler/compile_phase.h"

#include "framework/messages/log.h"

namespace zq {

int COMRTI(RunContext& run) {
  ZQLog(run, LogLevel::Error, "This build has no compile phase");
  return Abort(run);
}

}  // namespace zq
