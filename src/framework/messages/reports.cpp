/*
 * Reports a numbered message by fetching its text, building a title, writing log lines and showing
 * a box. Texts in the run's encoding are converted to UTF-8 on the way in, and the log lines go
 * out through ZQLogUtf8. Functions that log do so before they open the box, so the log has the
 * message while the user is still deciding. Boxes whose text is logged pass through ShowNotice,
 * which may leave them out; the others, and the box of ZQErrorBox, call ZQMessageBox directly.
 */
#include "framework/messages/reports.h"

#include "framework/messages/log.h"
#include "framework/run_context.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"

// Within this file every text is UTF-8.
namespace zq {
namespace {

// A script error asked as a question is titled like a general message of a number this much higher.
constexpr int kScriptErrorAsMessage = 100000;

// Shared by all runs in the process. It starts false, and once set it stays set, as nothing here
// clears it.
bool noticesLeftToHost = false;

// A box that only tells what the log also keeps.
Button ShowNotice(const RunContext& run, std::string_view text, std::string_view title,
                  BoxType type) {
  // A box with a choice is still shown, because the caller acts on the answer. With the log closed
  // the box is the only place the text appears, so it is shown then too.
  if (type == BoxType::Ok && noticesLeftToHost && run.zqvars.logFile.IsOpen()) return Button::Ok;
  return ZQMessageBox(text, title, type);
}

std::string MessageTitle(int number) { return Format("M%05d", number); }
std::string TitleOf(Message message) { return MessageTitle(static_cast<int>(message)); }

std::string MakeErrorTitle(const RunContext& run, ScriptError error, std::string_view text) {
  std::string title = run.zqvars.productTitle + "  " + std::string(text);
  // Error 7 with the text "Error number" ends the title in "Error number 0007"; a number of zero
  // or less is left out.
  if (const int number = static_cast<int>(error); number > 0) title += Format(" %04d", number);
  return title;
}

std::string_view ErrorBoxTitle(Dialect dialect) {
  if (dialect == Dialect::Poldex) return "Poldex error";
  return dialect == Dialect::Tamblex ? "TamblexZQ error" : "ZORVA ZQ error";
}

LogLevel LevelOf(BoxType type) {
  // Boxes with OK/Cancel or Retry/Cancel do not count as questions here, so their messages are
  // logged as errors.
  const bool question =
      type == BoxType::YesNo || type == BoxType::YesNoDefaultNo || type == BoxType::YesNoCancel;
  return question ? LogLevel::Info : LogLevel::Error;
}

// The texts that are not empty, each on a line of its own.
std::string Lines(std::initializer_list<std::string_view> texts) {
  std::string lines;
  for (const std::string_view text : texts) {
    // The break goes in front of a text, and only when something already stands before it, so
    // skipped texts leave no blank lines: "a", "" and "b" give two lines.
    if (!text.empty()) lines.append(lines.empty() ? "" : "\n").append(text);
  }
  return lines;
}

void LogErrors(RunContext& run, std::initializer_list<std::string_view> texts) {
  for (const std::string_view text : texts) {
    if (!text.empty()) ZQLogUtf8(run, LogLevel::Error, text);
  }
}

Button ReportAbout(RunContext& run, std::string_view subject, std::string_view title,
                   const std::string& text, BoxType type) {
  // The subject is logged as an error even when the message is a question; only the second line
  // takes its level from the box. Subject "a.dat" logs "a.dat" and then "a.dat: " with the
  // message, while an empty subject logs the message alone.
  LogErrors(run, {subject});
  const std::string line =
      subject.empty() ? text : std::string(subject).append(kSubjectSeparator).append(text);
  ZQLogUtf8(run, LevelOf(type), line);
  return ShowNotice(run, Lines({subject, text}), title, type);
}

Button SystemErrorBox(RunContext& run, ScriptError error, std::string_view titleText,
                      std::string_view path, BoxType type, Logged logged) {
  // Read before anything else, since logging makes system calls of its own that could replace the
  // latest error.
  const std::string reason = platform::LastErrorText();
  const std::string text = GetMsgText(error);
  const std::string title = MakeErrorTitle(run, error, titleText);
  const std::string shown = Lines({reason, text, path});
  // Goes around ShowNotice, which may drop a box only because the log holds the same text.
  if (logged == Logged::No) return ZQMessageBox(shown, title, type);
  LogErrors(run, {reason, text, path, title});
  return ShowNotice(run, shown, title, type);
}

}  // namespace

Button ZQMessageBox(std::string_view text, std::string_view title, BoxType type) {
  return platform::ShowBox(title, text, type);
}

void LeaveNoticesToTheHost() { noticesLeftToHost = true; }

bool NoticesLeftToTheHost() { return noticesLeftToHost; }

Button ReportMessage(RunContext& run, Message message, BoxType type) {
  // Message 12 is logged as "M00012", a blank and its text; the box carries the number in its
  // title instead.
  ZQLogUtf8(run, LevelOf(type), TitleOf(message) + ' ' + GetMsgText(message));
  return ShowNotice(run, GetMsgText(message), TitleOf(message), type);
}

Button ReportMessageWithText(RunContext& run, Message message, std::string_view text,
                             BoxType type) {
  return ReportMessageWithPath(run, message, TextToUtf8(run, text), type);
}

Button ReportMessageWithWideText(RunContext& run, Message message, std::u16string_view text,
                                 BoxType type) {
  return ReportMessageWithPath(run, message, WideToUtf8(text), type);
}

Button ReportMessageWithPath(RunContext& run, Message message, std::string_view path,
                             BoxType type) {
  return ReportAbout(run, path, TitleOf(message), GetMsgText(message), type);
}

Button ReportFileMessage(RunContext& run, Message message, std::string_view path, BoxType type) {
  // Taken before the log is written, for the same reason as in SystemErrorBox.
  const std::string reason = platform::LastErrorText();
  const std::string text = GetMsgText(message);
  LogErrors(run, {path, reason, TitleOf(message) + ' ' + text});
  return ShowNotice(run, Lines({path, reason, text}), TitleOf(message), type);
}

Button MsgBox(RunContext& run, Message message, BoxType type) {
  return MsgBoxText(run, message, "", type);
}

Button MsgBoxText(RunContext& run, Message message, std::string_view text, BoxType type) {
  return ZQMessageBox(Lines({TextToUtf8(run, text), GetMsgText(message)}), TitleOf(message), type);
}

Button MsgBoxFileErr(RunContext&, Message message, std::string_view path, BoxType type) {
  // A braced list is evaluated from left to right, so the system's reason is read before the
  // message text is looked up. The run is not needed, as the path is already UTF-8 and nothing is
  // logged.
  return ZQMessageBox(Lines({path, platform::LastErrorText(), GetMsgText(message)}),
                      TitleOf(message), type);
}

Button MsgBoxNumber(RunContext& run, Message message, std::int64_t number, BoxType type) {
  // Digits are the same bytes in either encoding of the run, so the conversion in MsgBoxText
  // leaves them unchanged.
  return MsgBoxText(run, message, std::to_string(number), type);
}

void ReportRunMessage(RunContext& run, RunMessage message) {
  // Uses the default width of 80, where RunMessageLog cuts at 78.
  LogErrors(run, {RunMessageText(message)});
}

void ReportRunMessageWithText(RunContext& run, RunMessage message, std::string_view text) {
  LogMessageSubject(run, text);
  ReportRunMessage(run, message);
}

void ZQErrorBox(RunContext& run, Ask ask, std::string_view line1, std::string_view line2) {
  const std::string first = TextToUtf8(run, line1);
  const std::string second = TextToUtf8(run, line2);
  LogErrors(run, {first, second});
  // The box opens only under Ask::Yes. Cancel just sets the stop flag and control returns to the
  // caller, which learns of it through Stopped.
  if (ask == Ask::Yes && ZQMessageBox(Lines({first, second}), ErrorBoxTitle(run.dialect),
                                      BoxType::OkCancel) == Button::Cancel) {
    // Where nobody could answer, the fault itself ends the run.
    run.zqvars.stopFlag = platform::LastQuestionUnanswered() ? StopFlag::Abort : StopFlag::UserStop;
  }
}

void ZQError(RunContext& run, ScriptError error, std::u16string_view text) {
  const std::string title = MakeErrorTitle(run, error, "Error number");
  const std::string message = GetMsgText(error);
  const std::string subject = WideToUtf8(text);
  // The title is logged as a line of its own because it carries the error number, which the
  // message text need not contain.
  LogErrors(run, {title, message, subject});
  ShowNotice(run, Lines({message, subject}), title, BoxType::Ok);
}

void ZQErrorA(RunContext& run, ScriptError error, std::string_view text) {
  ZQError(run, error, TextToWide(run, text));
}

void ZQSysError(RunContext& run, ScriptError error, std::string_view path) {
  SystemErrorBox(run, error, "System error number", path, BoxType::Ok, Logged::Yes);
}

bool AskRetryAfterFileError(RunContext& run, ScriptError error, std::string_view title,
                            std::string_view path, Logged logged) {
  // The caller's title is placed between the product title and the error number. Any button other
  // than Retry counts as a refusal.
  return SystemErrorBox(run, error, title, path, BoxType::RetryCancel, logged) == Button::Retry;
}

Button ReportScriptErrorWithText(RunContext& run, ScriptError error, std::string_view text,
                                 BoxType type) {
  return ReportAbout(run, TextToUtf8(run, text),
                     MessageTitle(kScriptErrorAsMessage + static_cast<int>(error)),
                     GetMsgText(error), type);
}

}  // namespace zq
