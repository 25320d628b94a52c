/*
 * Keeps the print phase's counts of warnings and errors, and filters what reaches the log and the
 * user. PR_ReportMessage is the centre: it drops repeats, names the table, counts by severity and
 * then reports. What has been said or silenced is remembered in the work area.
 */
#include "print/work_area.h"

#include <algorithm>
#include <utility>

#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "platform/code_page.h"

namespace zq::print {

void CountWarning(COMPRI& pr) { pr.run.zqvars.hostStatus->printWarnings = ++pr.warningCount; }

void CountError(COMPRI& pr) { pr.run.zqvars.hostStatus->printErrors = ++pr.errorCount; }

int FailPrinting(COMPRI& pr) {
  CountError(pr);
  return Abort(pr.run);
}

void PR_ReportMessage(COMPRI& pr, const TablePart& part, RunMessage message,
                      std::string_view text) {
  // The insertion is itself the test for a repeat. The text belongs to the key, so the same
  // message with another text is reported and counted again.
  if (!pr.reported.emplace(part.serial, message, text).second) return;
  LogTableName(pr, part);
  if (SeverityOf(message) == Severity::Warning) {
    CountWarning(pr);
  } else {
    CountError(pr);
  }
  ReportRunMessageWithText(pr.run, message, text);
}

void LogTableName(COMPRI& pr, const TablePart& part) {
  std::pair logged{part.serial, part.logText};
  // Both serial and name are compared, so a part whose log name has changed is named again.
  if (pr.loggedPart == logged) return;
  pr.loggedPart = std::move(logged);
  ZQLog(pr.run, LogLevel::Info, part.logText);
}

void AskUnlessSilenced(COMPRI& pr, Message message, std::string_view text) {
  if (pr.silenced.contains(message)) return;
  if (ReportMessageWithText(pr.run, message, text, BoxType::YesNo) == Button::No) {
    pr.silenced.insert(message);
  }
}

char16_t OptionChar(const COMPRI& pr, std::int16_t value) {
  // With UTF-8 text the value is taken as a UTF-16 unit; otherwise its low byte is a character of
  // the ANSI code page. A value of 0 becomes a blank.
  const char16_t character = pr.run.zqvars.utf8Text ? static_cast<char16_t>(value)
                                                    : AnsiCharToWide(static_cast<char>(value));
  return std::max(character, u' ');  // A control character would break the line it stands in.
}

}  // namespace zq::print
