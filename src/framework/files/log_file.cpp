// The writing of the log's lines. The log is a text file like any other, and a failure to write it
// is reported as any other file's, so this stands with the text files, above the messages.
#include <string>
#include <string_view>

#include "framework/files/text_files.h"
#include "framework/messages/log.h"
#include "framework/run_context.h"

namespace zq {
namespace {

std::u16string_view PrefixOf(LogLevel level) {
  if (level == LogLevel::Error) return u">>";
  return level == LogLevel::Milestone ? u"= " : u"  ";
}

}  // namespace

void ZQLogW(RunContext& run, LogLevel level, std::u16string_view text) {
  TextFile& log = run.zqvars.logFile;
  if (!log.IsOpen()) return;

  std::u16string line(PrefixOf(level));
  line.append(OnOneLine(text)).append(u"\r\n");
  // A run without its record is not to be trusted, so a lost line ends it.
  if (ZQWriteText(run, log, line) != 0 || ZQFlushFile(run, log) != 0) {
    Abort(run);
  } else if (level == LogLevel::Error && run.info && ZQSyncFile(run, log) != 0) {
    Abort(run);
  }
}

}  // namespace zq
