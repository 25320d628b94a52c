/*
 * Settles the choices of one export request, from the request itself or from the dialog, and
 * passes them to EX_ExportData between two log lines.
 */
#include "export/export_phase.h"

#include "export/dialogs.h"
#include "export/export_data.h"
#include "framework/files/paths.h"
#include "framework/messages/log.h"

namespace zq {
namespace {

using exporter::DtvMode;
using exporter::ExportChoices;

void LogEvent(RunContext& run, const char* event) {
  ZQLog(run, LogLevel::Milestone,
        run.zqvars.productTitle + " version " + run.version + " export phase " + event);
}

int Export(RunContext& run, const ExportEntry& entry) {
  ExportChoices choices{.dtvPath = SetExt(run.scriptPath, ".dtv")};
  if (!entry.dtvPath.empty()) {
    choices.dtvPath = entry.dtvPath;
    // In this mode ListedField leaves the listed locations aside, and the fields are placed
    // afresh.
    choices.dtvMode = DtvMode::OrderAndSizes;
  }
  if (entry.type != ExportType::Ask) {
    choices.format = &exporter::FindFormat(entry.type, entry.variant);
  } else if (exporter::EX_ExportBoxProc(run, choices) != 0) {
    return -1;
  }
  // No format means that the dialog was cancelled; the phase still logs its completion.
  return choices.format ? exporter::EX_ExportData(run, choices) : 0;
}

}  // namespace

int EX_ExportPhase(RunContext& run, const ExportEntry& entry) {
  LogEvent(run, "startup");
  if (Export(run, entry) != 0) return -1;
  LogEvent(run, "completed");
  return 0;
}

}  // namespace zq
