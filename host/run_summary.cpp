#include "run_summary.h"

#include <iostream>
#include <string_view>
#include <vector>

#include "driver/startup.h"
#include "framework/text/strings.h"

namespace zq::host {
namespace {

constexpr std::string_view kErrorPrefix = ">>";
// Of a long list only both ends are shown: the first faults, and whatever ended the run.
constexpr std::size_t kFirstErrorLines = 40;
constexpr std::size_t kLastErrorLines = 10;

// A run that succeeded shows only those of start-up: parameters that were passed over.
std::vector<std::string_view> ErrorLines(std::string_view log, bool succeeded) {
  std::vector<std::string_view> errors;
  for (std::string_view line : Split(log, '\n')) {
    if (succeeded && line.ends_with(kStartupCompleted)) break;
    if (!line.starts_with(kErrorPrefix)) continue;
    line.remove_prefix(kErrorPrefix.size());
    // Before a CR, a line only repeats the one above it.
    errors.push_back(line.substr(line.rfind('\r') + 1));
  }
  return errors;
}

void ShowErrors(const std::vector<std::string_view>& errors) {
  if (!errors.empty()) std::cerr << "From the log:\n";
  for (std::size_t i = 0; i < errors.size(); ++i) {
    if (i < kFirstErrorLines || i + kLastErrorLines >= errors.size()) {
      std::cerr << "  " << errors[i] << '\n';
    } else if (i == kFirstErrorLines) {
      std::cerr << "  (" << errors.size() - kFirstErrorLines - kLastErrorLines << " more)\n";
    }
  }
}

std::string Counted(int count, const char* thing) {
  return Format(", %d %s%s", count, thing, count == 1 ? "" : "s");
}

void ShowPhase(std::string_view name, int status, const std::string& counts) {
  if (status == 0) return;
  std::cout << name << (status == ZQ_PHASE_DONE ? "done" : "failed") << counts << '\n';
}

}  // namespace

void ShowRunSummary(bool succeeded, const HostStatus& status, const LogTail::Lines& log) {
  ShowErrors(ErrorLines(log.text, succeeded));
  ShowPhase("Compile: ", status.compileStatus,
            Counted(status.compileWarnings, "warning") + Counted(status.compileErrors, "error"));
  ShowPhase(
      "Execute: ", status.executeStatus,
      Counted(status.executeDataErrors, "data error") + Counted(status.executeErrors, "error"));
  ShowPhase("Print:   ", status.printStatus,
            Counted(status.printWarnings, "warning") + Counted(status.printErrors, "error"));
  ShowPhase("Export:  ", status.exportStatus, "");
  std::cout << (succeeded ? "The run completed." : "The run did not complete.");
  if (!log.path.empty()) std::cout << " Log: " << log.path;
  std::cout << '\n';
}

}  // namespace zq::host
