#include "preproc/reader/line_provider.h"

#include <utility>

#include "framework/text/strings.h"
#include "preproc/expansion.h"
#include "preproc/reader/reader.h"
#include "preproc/reader/sources.h"
#include "preproc/report.h"
#include "preproc/text_rules.h"

namespace zq::preproc {
namespace {

// A longer line goes on in the next one.
constexpr std::size_t kLineLimit = 2996;

constexpr bool IsPlain(char c) {
  return c != '[' && c != ']' && c != kBackquote && c != '\0' && !IsLineEnd(c);
}

// Moves the run of characters that need no decision into the line at one go.
void AppendPlainRun(ZQPPVARS& pp, std::string& line) {
  SourcePosition& place = pp.sourcePos;
  if (place.escape != Escape::None || line.size() >= kLineLimit) return;
  const std::string_view room = UnreadText(place).substr(0, kLineLimit - line.size());
  std::size_t length = 0;
  while (length < room.size() && IsPlain(room[length])) ++length;
  if (length == 0) return;

  const std::string_view run = room.substr(0, length);
  line += run;
  pp.ring.Add(run);
  place.offset += length;
  place.current = run.back();
}

// A full line still takes the rest of a UTF-8 character.
bool IsFull(const ZQPPVARS& pp, const std::string& line) {
  if (line.size() < kLineLimit) return false;
  const std::string_view rest = UnreadText(pp.sourcePos);
  return !pp.run.zqvars.utf8Text || rest.empty() || !IsContinuationByte(rest.front());
}

// A line that is cut for its length or for a construct that does not fit ends without a line end.
// Whether its line of text goes on shows only in the next line: what follows the cut may be a line
// end, constructs that put nothing in and then a line end, or the end of an included file.
enum class Step { GoOn, LineEnds, LineCut, Failed };

Step AppendExpansion(ZQPPVARS& pp, std::string& line) {
  std::string expansion;
  if (PPExpand(pp, expansion) != 0) return Step::Failed;
  if (expansion.empty() || line.size() + expansion.size() < kLineLimit) {
    line += expansion;
    return Step::GoOn;
  }
  pp.line.newLines = 0;
  if (line.empty()) {
    line = std::move(expansion);
    return Step::GoOn;
  }
  pp.line.keptExpansion = {pp.construct.entryPosition, std::move(expansion)};
  return Step::LineCut;
}

Step ExtendLine(ZQPPVARS& pp, SourcePosition& position, std::string& line) {
  const bool carried = std::exchange(pp.line.carryCurrent, false);
  const bool failed = !carried && PPGetChar(pp) != 0;
  if (pp.line.newLines > 0) {
    pp.line.newLines = 0;
    if (!line.empty()) {
      // The line is whole, even if the read behind it failed.
      pp.line.carryCurrent = true;
      return Step::LineEnds;
    }
    pp.line.afterCut = false;
  }
  if (failed) return Step::Failed;
  if (pp.endOfInput) return Step::LineEnds;

  if (line.empty()) position = pp.sourcePos;
  if (AtOpenBracket(pp)) return AppendExpansion(pp, line);
  if (AtCloseBracket(pp)) {
    PPErrorAtChar(pp);
    return Step::Failed;
  }
  line += Current(pp);
  AppendPlainRun(pp, line);
  return IsFull(pp, line) ? Step::LineCut : Step::GoOn;
}

}  // namespace

bool PPMakeLine(ZQPPVARS& pp, ExpandedLine& line) {
  line.text.clear();
  line.cut = line.carriesOn = false;
  if (PumpMessages(pp.run) || pp.endOfInput) return false;
  if (ExpandedLine& kept = pp.line.keptExpansion; !kept.text.empty()) {
    line.position = kept.position;
    line.text.swap(kept.text);
  }

  Step step = Step::GoOn;
  while (step == Step::GoOn) step = ExtendLine(pp, line.position, line.text);
  line.cut = step == Step::LineCut;
  line.carriesOn = std::exchange(pp.line.afterCut, line.cut);
  return step != Step::Failed && !line.text.empty();
}

}  // namespace zq::preproc
