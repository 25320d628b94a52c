#include "compiler/compile_phase.h"

#include "framework/messages/log.h"
#include "preproc/preprocessor.h"

namespace zq {

int COMRTI(RunContext& run) {
  if (run.zqvars.ppOnly != PPOnly::Off)
    return preproc::PPOnlyRun(run) != 0 || Stopped(run) ? -1 : 0;
  ZQLog(run, LogLevel::Error, "This build has no compile phase");
  return Abort(run);
}

}  // namespace zq
