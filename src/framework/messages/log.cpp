/*
 * Turns texts, numbers and dates into log lines and passes them to ZQLogW. ZQLog takes text in the
 * run's encoding, widens it and cuts it, while ZQLogUtf8 takes UTF-8 and does not cut. The run
 * message functions build on these and log the subject first, so that it stands directly above the
 * numbered line.
 */
#include "framework/messages/log.h"

#include <optional>

#include "framework/run_context.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq {
namespace {

constexpr std::size_t kLongestLine = 2999;
constexpr std::size_t kLongestMessageSubject = 271;
// Covers the whole line, of which the letter, blank and three-digit number take five characters.
constexpr std::size_t kMessageWidth = 78;
constexpr std::size_t kWideMessageWidth = 100;

// What text viewers take for the end of a line.
std::optional<std::u16string_view> EscapeOf(char16_t c) {
  switch (c) {
    case u'\n':
      return u"\\n";
    case u'\r':
      return u"\\r";
    case u'\v':
      return u"\\u000B";
    case u'\f':
      return u"\\u000C";
    case u'\u0085':
      return u"\\u0085";
    case u'\u2028':
      return u"\\u2028";
    case u'\u2029':
      return u"\\u2029";
    default:
      return std::nullopt;
  }
}

}  // namespace

std::u16string OnOneLine(std::u16string_view text) {
  std::u16string line;
  // A lower bound only, since an escape is longer than the character it replaces: CR LF between
  // two letters turns four units into six.
  line.reserve(text.size());
  for (const char16_t c : text) {
    if (const std::optional<std::u16string_view> escape = EscapeOf(c)) {
      line.append(*escape);
    } else {
      line.push_back(c);
    }
  }
  return line;
}

void ZQLog(RunContext& run, LogLevel level, std::string_view text) {
  // The limit counts UTF-16 units after widening, not bytes of the input. The widened text is a
  // temporary that lives until the call returns, which keeps the view into it valid.
  ZQLogW(run, level, std::u16string_view(TextToWide(run, text)).substr(0, kLongestLine));
}

void ZQLogUtf8(RunContext& run, LogLevel level, std::string_view text) {
  ZQLogW(run, level, Utf8ToWide(text));
}

void LogLong(RunContext& run, LogLevel level, std::string_view label, std::int64_t value) {
  ZQLog(run, level, std::string(label) + ' ' + std::to_string(value));
}

void LogDouble(RunContext& run, LogLevel level, std::string_view label, double value) {
  // The format prints six decimals, so 1.5 is logged as 1.500000.
  ZQLog(run, level, std::string(label) + Format(" %f", value));
}

void LogDateStamp(RunContext& run) {
  const platform::CalendarTime now = platform::LocalTime();
  ZQLog(run, LogLevel::Info, "");
  ZQLogUtf8(run, LogLevel::Milestone,
            "----- " + platform::ShortDateText(now) + ' ' +
                platform::TimeText(now, platform::Seconds::Show));
}

void SetStatusLine(RunContext& run, int line, std::string_view text) {
  if (run.info && line != 0 && !text.empty()) ZQLog(run, LogLevel::Detail, text);
}

void ShowProgress(RunContext& run, std::string_view text) {
  if (run.zqvars.runStatusText) run.zqvars.runStatusText->Show(TextToUtf8(run, text));
}

void RunMessageLog(RunContext& run, RunMessage message) {
  ZQLog(run, LogLevel::Error, RunMessageText(message, kMessageWidth));
}

std::string_view SubjectAsLogged(std::string_view text, bool utf8) {
  // Without a NUL, find returns npos and substr keeps the whole text.
  text = text.substr(0, text.find('\0'));
  // A character of UTF-8 is never cut in two.
  return RTrim(utf8 ? CutUtf8(text, kLongestMessageSubject)
                    : text.substr(0, kLongestMessageSubject));
}

void LogMessageSubject(RunContext& run, std::string_view text) {
  const std::string_view subject = SubjectAsLogged(text, run.zqvars.utf8Text);
  if (!subject.empty()) ZQLog(run, LogLevel::Error, subject);
}

void RunMessageLogText(RunContext& run, RunMessage message, std::string_view text) {
  LogMessageSubject(run, text);
  RunMessageLog(run, message);
}

void RunMessageLogW(RunContext& run, RunMessage message, std::u16string_view text) {
  // Unlike the 8-bit subject, this text is neither shortened nor trimmed here.
  if (!text.empty()) ZQLogW(run, LogLevel::Error, text);
  ZQLog(run, LogLevel::Error, RunMessageText(message, kWideMessageWidth));
}

}  // namespace zq
