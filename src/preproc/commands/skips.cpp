// *SKIP, *BLOCK and *SLE. Skipped text is read without being expanded; of its commands only labels,
// *HOLD and the starts and ends of loops are noticed, so that the loops stay balanced.

#include "framework/text/strings.h"
#include "preproc/arithmetic.h"
#include "preproc/commands/commands.h"
#include "preproc/commands/conditions.h"
#include "preproc/database/database_commands.h"
#include "preproc/indexes.h"
#include "preproc/loops.h"
#include "preproc/reader/reader.h"
#include "preproc/report.h"

namespace zq::preproc {
namespace {

struct Search {
  std::optional<std::int32_t> label;  // None: the end of the innermost enclosing loop is sought.
  std::size_t enclosingLoops = 0;     // Those that began before the skip and have not ended.
  bool over = false;
};

int PassHold(ZQPPVARS& pp, Search&) {
  --pp.line.newLines;
  return 0;
}

template <LoopKind kKind>
int PassLoopStart(ZQPPVARS& pp, Search&) {
  PPIndex* index = PPReadTarget(pp, kKind == LoopKind::Table ? Purpose::TableLoop : Purpose::Plain);
  if (!index) return -1;
  return PPOpenLoop(pp, {.kind = kKind, .index = index, .lastRound = true});
}

// Reads the name in a loop's closing command and ends that loop. Its index keeps its value.
int DropLoop(ZQPPVARS& pp, Purpose purpose, std::string_view command) {
  const PPIndex* index = PPAddName(pp, purpose);
  if (!index) return -1;
  if (pp.loops.empty() || pp.loops.back().index != index) {
    return PPFail(pp, ScriptError::FaultyLoop, command);
  }
  pp.loops.pop_back();
  return 0;
}

int PassEnd(ZQPPVARS& pp, Search&) {
  if (pp.loops.empty()) return PPFail(pp, ScriptError::FaultyLoop, "*END in skip");
  return DropLoop(pp, Purpose::Plain, "*END in skip");
}

int PassTableEnd(ZQPPVARS& pp, Search& search) {
  if (pp.loops.empty()) return PPFail(pp, ScriptError::FaultyLoop, "*END in skip");
  if (pp.loops.size() > search.enclosingLoops) {
    return DropLoop(pp, Purpose::TableLoop, "*DBEND in skip");
  }
  pp.loops.back().lastRound = true;
  return PPDbEnd(pp);
}

struct NoticedCommand {
  std::string_view keyword;
  int (*pass)(ZQPPVARS&, Search&);
};

constexpr NoticedCommand kNoticedCommands[] = {
    {"DBEND", PassTableEnd},
    {"DBLOOP", PassLoopStart<LoopKind::Table>},
    {"DO", PassLoopStart<LoopKind::Do>},
    {"END", PassEnd},
    {"FOR", PassLoopStart<LoopKind::For>},
    {"HOLD", PassHold},
};

// Begins behind the "[*".
int PassCommand(ZQPPVARS& pp, Search& search) {
  if (search.label && IsDigit(Current(pp))) {
    const std::optional<std::int32_t> label = PPArith(pp);
    search.over = label == search.label;
    return label ? 0 : -1;
  }
  const NoticedCommand* command = PPMatchKeyword(pp, kNoticedCommands);
  if (command && command->pass(pp, search) != 0) return -1;
  if (pp.loops.size() < search.enclosingLoops) {
    search.enclosingLoops = pp.loops.size();
    search.over = !search.label;
  }
  return 0;
}

int SkipText(ZQPPVARS& pp, std::optional<std::int32_t> label) {
  const std::optional<Skip> enclosingSkip = pp.skip;
  pp.skip = Skip{label};
  Search search{.label = label, .enclosingLoops = pp.loops.size()};
  while (!search.over) {
    const bool opens = AtOpenBracket(pp);
    if (PPGetChar(pp) != 0) return -1;
    if (opens && PPMatchChar(pp, '*') && PassCommand(pp, search) != 0) return -1;
  }
  if (pp.loops.size() > search.enclosingLoops) return PPFail(pp, ScriptError::FaultySkipTarget);
  pp.skip = enclosingSkip;
  if (label && PPMatchChar(pp, 'D')) PPReport(pp, 0);
  return 0;
}

// (*SKIP | *BLOCK) label [condition]
int SkipWhen(ZQPPVARS& pp, bool outcome) {
  if (!IsDigit(Current(pp))) return PPFail(pp, ScriptError::FaultyLabel);
  const std::optional<std::int32_t> label = PPArith(pp);
  if (!label) return -1;
  const std::optional<bool> holds = PPReadCondition(pp);
  if (!holds || PPCheckClose(pp) != 0) return -1;
  return *holds == outcome ? SkipText(pp, label) : 0;
}

// A *DO that steps over its limit without landing on it has no round known to be the last.
bool InLastRound(const PPLoop& loop) {
  if (loop.lastRound) return true;
  if (loop.kind == LoopKind::Do) return loop.index->number == loop.limit;
  return loop.kind == LoopKind::For && loop.round >= std::ssize(loop.valueList);
}

}  // namespace

int PPSkip(ZQPPVARS& pp) { return SkipWhen(pp, true); }

int PPBlock(ZQPPVARS& pp) { return SkipWhen(pp, false); }

int PPSkipOnLastRound(ZQPPVARS& pp) {
  if (pp.loops.empty()) return PPFail(pp, ScriptError::FaultyLoop, "*SLE");
  return InLastRound(pp.loops.back()) ? SkipText(pp, std::nullopt) : 0;
}

}  // namespace zq::preproc
