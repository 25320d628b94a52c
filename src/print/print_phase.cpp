#include "print/print_phase.h"

#include "framework/messages/log.h"

namespace zq {

int COMPRI(RunContext& run) {
  ZQLog(run, LogLevel::Error, "This build has no print phase");
  return Abort(run);
}

}  // namespace zq
