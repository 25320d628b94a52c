/*
 * Prints the close of a run: first what went wrong, then one line for each phase that ran, then
 * the verdict and the log's path. ShowRunSummary gathers the findings once and uses them both for
 * the list and for the phase lines, which combine their totals with the counters of the status
 * record. ShowEnds shortens long lists, of findings and of details alike.
 */
#include "run_summary.h"

#include <algorithm>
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

// With 20 items and first = 10 it shows items 0 to 9, then "(7 more)", then items 17 to 19. The
// count cannot go below zero: its branch is reached only when first + kLastShown is less than the
// size. A list of up to 13 would be shown whole.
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
  // Gives each hint only once, under the first finding shown that has it. The views stay valid
  // because the findings and the hint tables outlive this set.
  std::set<std::string_view> hintsGiven;
  ShowEnds(findings, kFirstShown, [&](const Finding& finding) {
    std::cerr << finding.place << ": " << finding.message;
    if (finding.times > 1) std::cerr << " (" << finding.times << " times)";
    std::cerr << '\n';
    ShowEnds(finding.details, kFirstDetailsShown, showDetail);
    const std::string_view hint = finding.hint.empty() ? HintFor(finding) : finding.hint;
    if (!hint.empty() && hintsGiven.insert(hint).second) showDetail(hint);
  });
}

// Starts with a comma because it always follows a phase's word or another count: 1 gives ", 1
// error" and 0 gives ", 0 errors".
std::string Counted(std::int64_t count, std::string_view thing) {
  return ", " + std::to_string(count) + ' ' + std::string(thing) + (count == 1 ? "" : "s");
}

// How a phase ended. Unless the user stopped it, a phase that failed had at least the error that
// failed it, whether or not a counter has it.
struct PhaseEnd {
  std::string_view word;
  std::int64_t leastErrors = 0;
};

// Called only for a phase that began. A status still at ZQ_PHASE_RUNNING therefore counts as
// failed or stopped, like ZQ_PHASE_FAILED.
PhaseEnd EndOf(int status, const Findings& findings) {
  if (status == ZQ_PHASE_DONE) return {"done"};
  return findings.stoppedByUser ? PhaseEnd{"stopped by the user"} : PhaseEnd{"failed", 1};
}

}  // namespace

void ShowRunSummary(const FinishedRun& run) {
  const Findings findings = GatherFindings(run);
  ShowFindings(findings.list);

  const HostStatus& status = run.status;
  // Each phase passes a function that builds its counts and receives `errors`, which raises the
  // count to the least that the outcome implies. A compile phase that failed with no error counted
  // reads "Compile: failed, 0 warnings, 1 error".
  const auto showPhase = [&](std::string_view name, int phaseStatus, auto counts) {
    if (phaseStatus == 0) return;
    const PhaseEnd end = EndOf(phaseStatus, findings);
    const auto errors = [&](std::int64_t counted) {
      return Counted(std::max(counted, end.leastErrors), "error");
    };
    std::cout << name << end.word << counts(errors) << '\n';
  };
  const std::int64_t rejected = findings.rejectedRecords;
  showPhase("Compile: ", status.compileStatus, [&](auto errors) {
    return Counted(findings.compileWarnings, "warning") + errors(findings.compileErrors);
  });
  showPhase("Execute: ", status.executeStatus, [&](auto errors) {
    return Counted(status.executeDataErrors, "data error") + errors(status.executeErrors) +
           (rejected > 0 ? Counted(rejected, "record") + " rejected" : "");
  });
  showPhase("Print:   ", status.printStatus, [&](auto errors) {
    return Counted(status.printWarnings, "warning") + errors(status.printErrors);
  });
  // This phase has no counters in the status record, so only its outcome is shown.
  showPhase("Export:  ", status.exportStatus, [](auto) { return std::string(); });
  std::cout << (run.succeeded ? "The run completed." : "The run did not complete.");
  if (!run.log.path.empty())
    std::cout << " Log: " << RelativePath(run.log.path, platform::CurrentFolder());
  std::cout << '\n';
}

}  // namespace zq::host
