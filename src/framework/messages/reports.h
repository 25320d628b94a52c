// Reporting by message number, to the log, in a box, or both. Texts are in the run's 8-bit
// encoding, file names in UTF-8. Each box returns the button pressed.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/messages/catalogues.h"
#include "platform/user_interface.h"

namespace zq {

struct RunContext;

using platform::BoxType;
using platform::Button;

// General messages, logged and shown. A Yes/No question is logged as information, not as an error.
// A message about a subject logs the subject, and then a line of the subject, this separator and
// the message's text.
inline constexpr std::string_view kSubjectSeparator = ": ";
Button ReportMessage(RunContext& run, Message message, BoxType type = BoxType::Ok);
Button ReportMessageWithText(RunContext& run, Message message, std::string_view text,
                             BoxType type = BoxType::Ok);
Button ReportMessageWithWideText(RunContext& run, Message message, std::u16string_view text,
                                 BoxType type = BoxType::Ok);
// With a file's name.
Button ReportMessageWithPath(RunContext& run, Message message, std::string_view path,
                             BoxType type = BoxType::Ok);
// With a file's name and the system's reason for the latest failure.
Button ReportFileMessage(RunContext& run, Message message, std::string_view path,
                         BoxType type = BoxType::Ok);

// General messages, shown but not logged.
Button MsgBox(RunContext& run, Message message, BoxType type = BoxType::Ok);
Button MsgBoxText(RunContext& run, Message message, std::string_view text,
                  BoxType type = BoxType::Ok);
Button MsgBoxFileErr(RunContext& run, Message message, std::string_view path,
                     BoxType type = BoxType::Ok);
Button MsgBoxNumber(RunContext& run, Message message, std::int64_t number,
                    BoxType type = BoxType::Ok);

// A box with a text and title of the caller's own, both UTF-8; not logged.
Button ZQMessageBox(std::string_view text, std::string_view title, BoxType type = BoxType::Ok);

// For a host that sums up each run from its log and its script when the run has ended. A box with
// only OK whose text is logged is then not shown as well, nor a fault of the control section.
void LeaveNoticesToTheHost();
bool NoticesLeftToTheHost();

// Run messages, logged only.
void ReportRunMessage(RunContext& run, RunMessage message);
void ReportRunMessageWithText(RunContext& run, RunMessage message, std::string_view text);

// Logs both lines as errors. With Ask::Yes it shows them too, and Cancel stops the run.
enum class Ask { No, Yes };
void ZQErrorBox(RunContext& run, Ask ask, std::string_view line1, std::string_view line2);

// Script errors, logged and shown.
void ZQError(RunContext& run, ScriptError error, std::u16string_view text = {});
void ZQErrorA(RunContext& run, ScriptError error, std::string_view text);
// With the system's reason for the latest failure.
void ZQSysError(RunContext& run, ScriptError error, std::string_view path);
// The same as a Retry/Cancel question under a title of the caller's; true for Retry.
enum class Logged { No, Yes };
bool AskRetryAfterFileError(RunContext& run, ScriptError error, std::string_view title,
                            std::string_view path, Logged logged = Logged::Yes);
// In the form of a general message, so that it can ask a question.
Button ReportScriptErrorWithText(RunContext& run, ScriptError error, std::string_view text,
                                 BoxType type);

}  // namespace zq
