// The zq command: runs one script and says how it went.
#include <algorithm>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/entry.h"
#include "framework/files/log_tail.h"
#include "framework/files/output_names.h"
#include "framework/messages/reports.h"
#include "platform/file_system.h"
#include "platform/interrupt.h"
#include "run_summary.h"
#include "zq/zq.h"

namespace {

// The numbers are promised to calling scripts by the last line of kHelp, so the two must change
// together.
enum ExitCode { kSuccess = 0, kFailure = 1, kWrongUsage = 2 };

constexpr std::string_view kUsage =
    "Usage: zq [--quiet] SCRIPT [PARAMETER...]\n"
    "       zq --convert\n"
    "       zq --help | --version\n";

// Printed straight after kUsage, hence the empty line at its start. A wrong call shows kUsage
// alone.
constexpr std::string_view kHelp =
    "\n"
    "Runs a ZQ script; \".stp\" is added to a name without an extension. Its log and its\n"
    "outputs are written beside it. Each PARAMETER is a run control parameter, such as\n"
    "MAXREC=100 or C=wave2.csv, and overrides the same one in the script's control section.\n"
    "\n"
    "  --quiet    show no progress line\n"
    "  --convert  copy a raw data file, converting it to another layout\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 on success, 1 when the run fails or is stopped, 2 on wrong usage.\n";

using Arguments = std::span<const std::string_view>;

// Returns the exit code so that a caller can report and leave in one statement.
ExitCode WrongUsage(const std::string& problem) {
  std::cerr << "zq: " << problem << '\n' << kUsage;
  return kWrongUsage;
}

// A value that holds a blank goes in double quotes.
std::string Quoted(std::string_view parameter) {
  // C=my file.csv has its blank at 4 and its '=' at 1, so the quote goes in at 2 and gives C="my
  // file.csv".
  const std::size_t blank = parameter.find(' ');
  if (blank == parameter.npos) return std::string(parameter);
  // The '=' is sought only before the blank. Without one there, npos + 1 wraps to 0 and the whole
  // parameter is quoted.
  const std::size_t value = parameter.substr(0, blank).find('=') + 1;
  return std::string(parameter).insert(value, 1, '"') + '"';
}

// Checks all arguments before anything runs, then builds the one command line that the library
// takes: the script in quotes, then the parameters.
ExitCode RunScript(Arguments arguments, HostStatus& status) {
  for (const std::string_view argument : arguments) {
    if (argument.starts_with('-')) {
      return WrongUsage("unknown or misplaced option " + std::string(argument));
    }
    // Quotes delimit the path and the values in the command line, so one inside an argument would
    // end it early.
    if (argument.find('"') != argument.npos) {
      return WrongUsage("a double quote cannot be passed on: " + std::string(argument));
    }
  }
  if (arguments.empty() || arguments.front().empty()) return WrongUsage("no script is named");

  std::string commandLine = '"' + std::string(arguments.front()) + '"';
  for (const std::string_view parameter : arguments.subspan(1)) {
    commandLine += ' ' + Quoted(parameter);
  }

  // Created before the run and read after it, so it must stay above the call that runs the script.
  const zq::LogTail log(arguments.front());
  // The summary shows them, each with its place.
  zq::LeaveNoticesToTheHost();
  const bool succeeded = ZQRunNowInC(commandLine.c_str(), &status) == 0;
  zq::host::ShowRunSummary(
      {.script = zq::FindScriptPath(zq::platform::CurrentFolder(), arguments.front()),
       .parameters = arguments.subspan(1),
       .succeeded = succeeded,
       .status = status,
       .log = log.Read()});
  return succeeded ? kSuccess : kFailure;
}

// The status starts at zero, and a phase that does not run leaves its word so; the summary relies
// on this to pass over such phases.
ExitCode Run(Arguments arguments) {
  HostStatus status{};
  // Recognised only as the first argument. Further along, RunScript refuses it as misplaced.
  if (!arguments.empty() && arguments.front() == "--quiet") {
    status.hostFlag = 1;
    arguments = arguments.subspan(1);
  }

  const std::string_view mode = arguments.empty() ? "" : arguments.front();
  const bool isMode = mode == "--help" || mode == "--version" || mode == "--convert";
  if (isMode && arguments.size() > 1) {
    return WrongUsage(std::string(mode) + " takes nothing more: " + std::string(arguments[1]));
  }
  if (mode == "--help") {
    std::cout << kUsage << kHelp;
    return kSuccess;
  }
  if (mode == "--version") {
    std::cout << "zq " << zq::kVersion << '\n';
    return kSuccess;
  }
  // Set up only once real work follows; the help and the version return before it.
  zq::platform::CatchInterrupts();
  if (mode == "--convert") return zq::RunDataConvert(status) == 0 ? kSuccess : kFailure;
  return RunScript(arguments, status);
}

}  // namespace

int main(int argc, char** argv) {
  // With an argc of 0 the minimum keeps the start of the range from passing its end. The vector
  // lasts until Run returns, which the span needs.
  return Run(std::vector<std::string_view>(argv + std::min(argc, 1), argv + argc));
}
