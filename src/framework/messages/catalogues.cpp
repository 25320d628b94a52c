/*
 * Builds three constant tables from the resource files and looks texts up in them by number. A
 * number without a text yields a substitute instead of a failure, so callers need no error path.
 * For run messages the first character of the entry is also the severity, which SeverityOf reads
 * and RunMessageText moves in front of the number.
 */
#include "framework/messages/catalogues.h"

#include <algorithm>
#include <span>

#include "framework/text/strings.h"

namespace zq {
namespace {

struct Entry {
  int number;
  std::string_view text;
};

// Keeps the number and text of a resource line and drops the name, which the header's version of
// the macro uses for the enumerators.
#define ZQ_MESSAGE(number, name, text) {number, text},
constexpr Entry kGeneralMessages[] = {
#include "resources/general_messages.def"
};
constexpr Entry kRunMessages[] = {
#include "resources/run_messages.def"
};
constexpr Entry kScriptErrors[] = {
#include "resources/script_errors.def"
};
#undef ZQ_MESSAGE

// Empty when the number has no text.
std::string_view Find(std::span<const Entry> catalogue, int number) {
  const auto entry = std::ranges::find(catalogue, number, &Entry::number);
  return entry == catalogue.end() ? std::string_view() : entry->text;
}

// The severity letter, a blank and the words.
std::string_view RunMessageEntry(RunMessage message) {
  const std::string_view text = Find(kRunMessages, static_cast<int>(message));
  // The substitute is never empty, so callers may take front(); its P makes SeverityOf answer
  // ProgramError.
  return text.empty() ? "P   Unknown error" : text;
}

}  // namespace

Severity SeverityOf(RunMessage message) {
  if (message == RunMessage::None) return Severity::None;
  switch (RunMessageEntry(message).front()) {
    case 'W':
      return Severity::Warning;
    case 'F':
      return Severity::Error;
    case 'A':
      return Severity::Abort;
    default:
      return Severity::ProgramError;
  }
}

std::string GetMsgText(Message message) {
  const int number = static_cast<int>(message);
  const std::string_view text = Find(kGeneralMessages, number);
  return text.empty() ? Format("M%05d !!!Message not found!!!", number) : std::string(text);
}

std::string GetMsgText(ScriptError error) {
  constexpr int kFirstScriptError = 50000;
  const int number = static_cast<int>(error);
  const std::string_view text = Find(kScriptErrors, number);
  // Error 12 without a text gives "!!! string 050012 not found !!!".
  return text.empty() ? Format("!!! string %06d not found !!!", kFirstScriptError + number)
                      : std::string(text);
}

std::string RunMessageText(RunMessage message, std::size_t width) {
  const std::string_view entry = RunMessageEntry(message);
  // The number goes in after the letter: entry "W Text" with number 7 becomes "W 007 Text".
  return CopyTrimmed(
      Format("%c %03d", entry.front(), static_cast<int>(message)).append(entry.substr(1)), width);
}

}  // namespace zq
