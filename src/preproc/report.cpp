/*
 * Shows a fault with the state of the pre-processor around it, then stops the run. PPFail,
 * PPFailLimit and PPErrorAtChar all lead to PPFailW, which shows the message and passes on to
 * PPFailReported, where the report is written and the stop flag set. Both return -1 at once when
 * the run has already stopped. PPReport itself leaves the state as it is, so it also serves for a
 * dump in the middle of a run.
 */
#include "preproc/report.h"

#include <algorithm>
#include <string>

#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"
#include "preproc/text_rules.h"

namespace zq::preproc {
namespace {

constexpr std::size_t kShortTraceLength = 100;

// The report is put together in UTF-8, because it holds file names.
void Log(const ZQPPVARS& pp, LogLevel level, const std::string& line) {
  ZQLogUtf8(pp.run, level, line);
}

// `next` is the slot to be written next and so holds the oldest character. Joining the part from
// there to the end with the part before it puts the characters in reading order.
std::string LastCharacters(const ZQPPVARS& pp) {
  const std::string_view ring(pp.ring.characters.data(), pp.ring.characters.size());
  std::string text = std::string(ring.substr(pp.ring.next)).append(ring.substr(0, pp.ring.next));
  // Until the ring has gone round once, its unused slots are still zero.
  std::erase(text, '\0');
  if (!pp.run.zqvars.ppInfo && text.size() > kShortTraceLength) {
    text.erase(0, text.size() - kShortTraceLength);
  }
  // Both the ring's own wrap and the shortening above can cut a UTF-8 character in two, so this
  // comes last and drops the bytes left over from its front.
  if (pp.run.zqvars.utf8Text) {
    text.erase(text.begin(), std::ranges::find_if_not(text, IsContinuationByte));
  }
  return WideToUtf8(TextToWide(pp.run, text));
}

// Only for a place in a file, because SourceOf indexes with the number less 1; Place and the other
// callers ask InFile first. With `offset` 57 and `lineStart` 50 the position is 7. The subtraction
// is signed, so a `lineStart` beyond `offset` gives a negative position and not a huge one.
std::string FilePlace(const ZQPPVARS& pp, const SourcePosition& place) {
  const auto position =
      static_cast<std::int64_t>(place.offset) - static_cast<std::int64_t>(place.lineStart);
  return "line " + std::to_string(place.line) + ", position " + std::to_string(position) + " in " +
         SourceOf(pp, place.source).name;
}

std::string SubstitutedPlace(const SourcePosition& place) {
  return "substituted text at position " + std::to_string(place.offset);
}

std::string Place(const ZQPPVARS& pp, const SourcePosition& place) {
  return place.InFile() ? "at " + FilePlace(pp, place) : "in " + SubstitutedPlace(place);
}

void ReportPlaces(const ZQPPVARS& pp, bool dump) {
  Log(pp, LogLevel::Error,
      (dump ? " Dump occurred " : "Error occurred ") + Place(pp, pp.sourcePos));
  // Goes from the latest caller outwards and stops before level 0, the empty place beneath the
  // script. Three stacked places give the levels 2 and 1.
  for (std::size_t level = pp.frames.size(); level-- > 1;) {
    const SourcePosition& place = pp.frames[level];
    Log(pp, LogLevel::Error,
        "      Called from " + (place.InFile() ? FilePlace(pp, place) : SubstitutedPlace(place)));
  }
}

void ReportConstruct(const ZQPPVARS& pp) {
  const SourcePosition& entry = pp.construct.entryPosition;
  const SourcePosition& command = pp.construct.commandPosition;
  if (entry.InFile()) Log(pp, LogLevel::Info, " Entered PP code at " + FilePlace(pp, entry));
  // When the latest construct is also the outermost, the two positions agree and the second line
  // would only repeat the first.
  if (command.InFile() && (command.source != entry.source || command.offset != entry.offset)) {
    Log(pp, LogLevel::Info, " Entered command at " + FilePlace(pp, command));
  }
}

void ReportLoop(const ZQPPVARS& pp, const PPLoop& loop) {
  const char* command = loop.kind == LoopKind::Do    ? " *DO "
                        : loop.kind == LoopKind::For ? " *FOR "
                                                     : " *DBLOOP ";
  Log(pp, LogLevel::Info,
      command + loop.index->name + ", current time round is " + std::to_string(loop.round) +
          ", started " + Place(pp, loop.body));
}

// A number is shown with its text only if the two differ: 7 stored as "7" gives = 7, but stored as
// "007" it gives = 7 "007".
std::string DescribeValue(const PPIndex& index) {
  if (!index.text) return " is NULL";
  if (index.text->empty()) return " is empty";
  const std::string quoted = '"' + *index.text + '"';
  if (!index.number) return " = " + quoted;
  const std::string decimal = std::to_string(*index.number);
  return " = " + decimal + (decimal == *index.text ? "" : ' ' + quoted);
}

std::string Describe(const ZQPPVARS& pp, const PPIndex& index) {
  switch (index.purpose) {
    case Purpose::FileHandle:
      return index.database ? " is an open file handle (DBOPEN)"
                            : " is a closed file handle (DBOPEN)";
    case Purpose::TableLoop:
      // A loop in skipped text has no cursor, so its index is shown as not in use.
      return RunningCursor(pp, index) ? " is a table loop in progress (DBLOOP)"
                                      : " is a table loop not in use (DBLOOP)";
    case Purpose::Subroutine:
      return " is a subroutine name with " + std::to_string(index.count) + " parameters";
    case Purpose::Parameter:
      return " is a subroutine parameter" + (index.owner ? " for " + index.owner->name : "") +
             (index.alias ? " currently set to " + index.alias->name : "");
    case Purpose::DataSet:
      if (index.number) return " is a data set with " + std::to_string(index.count) + " items";
      // A data set without a number has no first item yet and is described by its value, like a
      // plain index.
      break;
    case Purpose::Plain:
      break;
  }
  return DescribeValue(index);
}

// The bytes behind the current character that belong with it: the one a backquote protects, and
// the rest of a UTF-8 character.
std::string_view RestOfCharacter(const ZQPPVARS& pp) {
  const SourcePosition& place = pp.sourcePos;
  const std::string_view rest = UnreadText(place);
  // For a backquote before a two-byte letter, this counts the letter's first byte and the loop
  // below adds the second. A line end is not taken along, nor is anything at the end of the text.
  const bool protects = place.escape == Escape::Pending && !rest.empty() && !IsLineEnd(rest[0]);
  std::size_t length = protects ? 1 : 0;
  while (pp.run.zqvars.utf8Text && length < rest.size() && IsContinuationByte(rest[length])) {
    ++length;
  }
  return rest.substr(0, length);
}

}  // namespace

void PPReport(const ZQPPVARS& pp, std::optional<std::int32_t> dump) {
  Log(pp, LogLevel::Error,
      "The last few characters parsed by PP were {" + LastCharacters(pp) + "}");
  if (pp.skip) {
    Log(pp, LogLevel::Error,
        pp.skip->label
            ? "Skip in progress searching for position [*" + std::to_string(*pp.skip->label) + "]"
            : "SLE in progress");
  }
  // Once the input has ended there is no reading place left to show.
  if (!pp.endOfInput) ReportPlaces(pp, dump.has_value());

  if (dump) {
    LogLong(pp.run, LogLevel::Info, "PP values are as follows for dump request", *dump);
  } else {
    Log(pp, LogLevel::Info, "PP values are as follows");
  }
  ReportConstruct(pp);
  for (const PPLoop& loop : pp.loops) ReportLoop(pp, loop);
  for (const PPIndex& index : pp.indexes.entries) {
    ZQLog(pp.run, LogLevel::Info, ' ' + index.name + Describe(pp, index));
  }
}

int PPFailW(ZQPPVARS& pp, ScriptError error, std::u16string_view text) {
  if (Stopped(pp.run)) return -1;
  ZQError(pp.run, error, text);
  return PPFailReported(pp);
}

int PPFailReported(ZQPPVARS& pp) {
  // Asked again because PPFailW arrives here after ZQError, and other callers come straight in. If
  // the run has stopped by then, neither a report nor a new stop flag follows.
  if (Stopped(pp.run)) return -1;
  PPReport(pp);
  pp.run.zqvars.stopFlag = StopFlag::Abort;
  return -1;
}

int PPFail(ZQPPVARS& pp, ScriptError error, std::string_view text) {
  return PPFailW(pp, error, TextToWide(pp.run, text));
}

int PPFailLimit(ZQPPVARS& pp, const Limit& limit) {
  return PPFail(pp, ScriptError::LimitExceeded, limit.name);
}

int PPErrorAtChar(ZQPPVARS& pp, ScriptError error) {
  const std::string_view rest = RestOfCharacter(pp);
  // These bytes are still unread. Adding them to the ring lets the report end with the whole
  // character, as the message does; the reader's place does not move.
  pp.ring.Add(rest);
  return PPFail(pp, error, pp.sourcePos.current + std::string(rest));
}

}  // namespace zq::preproc
