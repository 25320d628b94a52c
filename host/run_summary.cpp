#include "run_summary.h"

#include <iostream>
#include <set>
#include <string_view>
#include <vector>

#include "framework/files/paths.h"
#include "hints.h"
#include "platform/file_system.h"

namespace zq::host {
namespace {

// Of a long list only both ends are shown: the first faults, and whatever ended the run.
constexpr std::size_t kFirstShown = 10;
constexpr std::size_t kLastShown = 3;
constexpr std::size_t kFirstDetailsShown = 30;

constexpr std::string_view kIndent = "    ";

template <typename Item, typename Show>
void ShowEnds(const std::vector<Item>& items, std::size_t first, Show show) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i < first || i + kLastShown >= items.size()) {
      show(items[i]);
    } else if (i == first) {
      std::cerr << '(' << items.size() - first - kLastShown << " more)\n";
    }
  }
}

void ShowFindings(const std::vector<Finding>& findings) {
  const auto showDetail = [](std::string_view line) { std::cerr << kIndent << line << '\n'; };
  std::set<std::string_view> hintsGiven;
  ShowEnds(findings, kFirstShown, [&](const Finding& finding) {
    std::cerr << finding.place << ": " << finding.message;
    if (finding.times > 1) std::cerr << " (" << finding.times << " times)";
    std::cerr << '\n';
    ShowEnds(finding.details, kFirstDetailsShown, showDetail);
    const std::string_view hint = finding.hint.empty() ? HintFor(finding.message) : finding.hint;
    if (!hint.empty() && hintsGiven.insert(hint).second) showDetail(hint);
  });
}

std::string Counted(std::int64_t count, std::string_view thing) {
  return ", " + std::to_string(count) + ' ' + std::string(thing) + (count == 1 ? "" : "s");
}

void ShowPhase(std::string_view name, int status, const std::string& counts) {
  if (status == 0) return;
  std::cout << name << (status == ZQ_PHASE_DONE ? "done" : "failed") << counts << '\n';
}

}  // namespace

void ShowRunSummary(const FinishedRun& run) {
  const Findings findings = GatherFindings(run);
  ShowFindings(findings.list);

  const HostStatus& status = run.status;
  const std::int64_t rejected = findings.rejectedRecords;
  ShowPhase(
      "Compile: ", status.compileStatus,
      Counted(findings.compileWarnings, "warning") + Counted(findings.compileErrors, "error"));
  ShowPhase("Execute: ", status.executeStatus,
            Counted(status.executeDataErrors, "data error") +
                Counted(status.executeErrors, "error") +
                (rejected > 0 ? Counted(rejected, "record") + " rejected" : ""));
  ShowPhase("Print:   ", status.printStatus,
            Counted(status.printWarnings, "warning") + Counted(status.printErrors, "error"));
  ShowPhase("Export:  ", status.exportStatus, "");
  std::cout << (run.succeeded ? "The run completed." : "The run did not complete.");
  if (!run.log.path.empty())
    std::cout << " Log: " << RelativePath(run.log.path, platform::CurrentFolder());
  std::cout << '\n';
}

}  // namespace zq::host
