// The run log: one call writes one line. Lines logged while the log is closed are dropped.
// Each line is written by ZQLogW, which stands with the text files (files/log_file.cpp), since
// the log is one of them and a failure to write it is reported through the messages here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/messages/catalogues.h"

namespace zq {

struct RunContext;

enum class LogLevel {
  Detail,
  Info,
  Error,      // Errors and warnings; the line begins ">>".
  Milestone,  // The line begins "= ".
};

// A line break inside a text would split its line in two, the second without its prefix, so each
// is written as an escape: LF as \n, CR as \r, and the others as \u and four hex digits.
std::u16string OnOneLine(std::u16string_view text);

// The text is in the run's 8-bit encoding.
void ZQLog(RunContext& run, LogLevel level, std::string_view text);
void ZQLogW(RunContext& run, LogLevel level, std::u16string_view text);
// For text that is UTF-8 whatever the run's encoding, as file names are.
void ZQLogUtf8(RunContext& run, LogLevel level, std::string_view text);

// The label, a blank and the value.
void LogLong(RunContext& run, LogLevel level, std::string_view label, std::int64_t value);
void LogDouble(RunContext& run, LogLevel level, std::string_view label, double value);

// An empty line, then the date and time.
void LogDateStamp(RunContext& run);

// Status lines 0 to 2 have no window: under INFO the texts of lines 1 and 2 are logged.
void SetStatusLine(RunContext& run, int line, std::string_view text);

// Shows the text in the progress dialog, when there is one.
void ShowProgress(RunContext& run, std::string_view text);

// What the log keeps of the text that a run message is about: its start, up to a length.
std::string_view SubjectAsLogged(std::string_view text, bool utf8);

// Logs, as an error, the text that a run message is about; nothing when it is blank.
void LogMessageSubject(RunContext& run, std::string_view text);

// Logs the line of a run message as an error, after the caller's text when there is one.
void RunMessageLog(RunContext& run, RunMessage message);
void RunMessageLogText(RunContext& run, RunMessage message, std::string_view text);
void RunMessageLogW(RunContext& run, RunMessage message, std::u16string_view text);

}  // namespace zq
