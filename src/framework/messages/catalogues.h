// The three message catalogues. Each is one table in resources/, which gives both the names used
// in the code and the texts.
#pragma once

#include <string>
#include <string_view>

namespace zq {

#define ZQ_MESSAGE(number, name, text) name = number,

// Problems with files and questions to the user; logged, and usually shown in a box.
enum class Message {
#include "resources/general_messages.def"
};

// Problems with the script and the data, the compiler's diagnostics among them; logged only.
enum class RunMessage {
  None = 0,
#include "resources/run_messages.def"
};

// Problems found by the pre-processor and the file services.
enum class ScriptError {
#include "resources/script_errors.def"
};

#undef ZQ_MESSAGE

// In rising order. The numbers are the error levels stored in the internal files.
enum class Severity { None, Warning, Error, Abort, ProgramError };

Severity SeverityOf(RunMessage message);

// The text of a message, or a note that the number has none.
std::string GetMsgText(Message message);
std::string GetMsgText(ScriptError error);

// The line of a run message: severity letter, three-digit number and text, cut to `width`
// characters, without trailing blanks.
std::string RunMessageText(RunMessage message, std::size_t width = 80);

}  // namespace zq
