/*
 * Carries out one pass of start-up over the host's options and the script. ZQStartup splits the
 * options, then parses them and the script's control section into one ParameterBuffer. A pass
 * other than Control hands that buffer to CheckRunParameters and ends. The Control pass logs its
 * progress and calls ApplyRunParameters, which needs the settings that the other pass left in the
 * run.
 */
#include "driver/startup.h"

#include "driver/control_section.h"
#include "driver/settings.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/text/run_text.h"

namespace zq {
namespace {

// item: { character } [ '"' { character } '"' ], with blanks and '/' between items. Only the quoted
// part can hold a blank.
std::vector<std::string> SplitOptions(std::string_view options) {
  const auto takeUpTo = [&](std::string_view ends) {
    const std::string_view taken = options.substr(0, options.find_first_of(ends));
    options.remove_prefix(taken.size());
    return taken;
  };
  const auto acceptQuote = [&] {
    const bool quote = options.starts_with('"');
    if (quote) options.remove_prefix(1);
    return quote;
  };

  std::vector<std::string> items;
  for (std::size_t start; (start = options.find_first_not_of(" /")) != options.npos;) {
    options.remove_prefix(start);
    // A slash is skipped only in front of an item and does not end one, so a path keeps its
    // slashes: /INFO /IDF="my file" gives INFO and IDF=my file.
    std::string& item = items.emplace_back(takeUpTo(" \""));
    if (acceptQuote()) {
      // Without a closing quote, the rest of the options belongs to this item.
      item += takeUpTo("\"");
      acceptQuote();
    }
  }
  return items;
}

void LogStartupLine(RunContext& run, std::string_view words) {
  ZQLog(run, LogLevel::Milestone,
        run.zqvars.productTitle + " version " + run.version + std::string(words));
}

int ReadScriptParameters(RunContext& run, StartupPass pass, std::string_view script,
                         ParameterBuffer& parameters) {
  const ControlSection section = ReadControlSection(script);
  if (section.fault != RunMessage::None) {
    // The log is not open yet, because its name is among the parameters.
    if (!NoticesLeftToTheHost()) ZQMessageBox(RunMessageText(section.fault), run.scriptPath);
    return -1;
  }
  for (const ControlStatement& statement : section.statements) {
    ParseRunParameter(run, pass, parameters, statement.text);
  }
  run.runTitle = Utf8ToText(run, section.title);
  // Tested after the statements, since PPONLY can come from the script too. firstStage and noRead
  // then keep their values.
  if (!parameters.Given(Rcp::PPOnly)) {
    run.firstStage = section.firstStage;
    run.noRead = section.noRead;
  }
  return 0;
}

}  // namespace

int ZQStartup(RunContext& run, StartupPass pass, std::string_view options,
              std::string_view script) {
  if (script.empty()) {
    ZQError(run, ScriptError::EmptyFile, Utf8ToWide(run.scriptPath));
    return -1;
  }
  const bool controlPass = pass == StartupPass::Control;
  if (controlPass) {
    LogStartupLine(run, " startup");
    ZQLogUtf8(run, LogLevel::Milestone, run.scriptPath);
  }

  ParameterBuffer parameters;
  for (const std::string& item : SplitOptions(options)) {
    ParseRunParameter(run, pass, parameters, item);
  }
  if (controlPass) ZQLog(run, LogLevel::Milestone, "Copyright the authors of ZQ");
  // Parsing hands back no result here, so a stop during it is caught by this test.
  if (Stopped(run)) return -1;

  // A host that asks only for pre-processing may name a file without a control section.
  if (!parameters.Given(Rcp::PPOnly) && ReadScriptParameters(run, pass, script, parameters) != 0) {
    return -1;
  }
  if (Stopped(run)) return -1;

  if (!controlPass) {
    CheckRunParameters(run, parameters);
    return 0;
  }
  // A stop counts as failure even when the parameters were applied, so the completion line is not
  // logged.
  if (ApplyRunParameters(run, parameters) != 0 || Stopped(run)) return -1;
  LogStartupLine(run, kStartupCompleted);
  return 0;
}

}  // namespace zq
