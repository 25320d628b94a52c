#include "export/export_phase.h"

#include "framework/messages/log.h"

namespace zq {

int EX_ExportPhase(RunContext& run, const ExportEntry&) {
  ZQLog(run, LogLevel::Error, "This build has no export phase");
  return Abort(run);
}

}  // namespace zq
