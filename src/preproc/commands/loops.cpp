/*
 * Runs the script's counted and value-list loops on the stack pp.loops. PPDo and PPFor check their
 * arguments, give the index its first value and open a loop already in round 1. At the closing
 * command PPEnd asks NextValue for the following value and either goes round again or pops the
 * loop. It accepts the innermost loop alone, so loops must close in reverse order of opening.
 */
#include "preproc/loops.h"

#include <algorithm>
#include <utility>

#include "preproc/arithmetic.h"
#include "preproc/commands/commands.h"
#include "preproc/indexes.h"
#include "preproc/reader/reader.h"
#include "preproc/report.h"

namespace zq::preproc {
namespace {

// The index's value in the next round, if there is one.
std::optional<std::int32_t> NextValue(const PPLoop& loop) {
  if (loop.lastRound) return std::nullopt;
  if (loop.kind == LoopKind::For) {
    // Rounds count from 1, so the round just done is also the position of the next value: with
    // 5:7:9, round 1 leads to valueList[1], which is 7.
    const auto done = static_cast<std::size_t>(loop.round);
    if (done >= loop.valueList.size()) return std::nullopt;
    return loop.valueList[done];
  }
  // Added in 64 bits, as a limit near the 32-bit maximum would overflow. With 1:10:4 the index
  // takes 1, 5 and 9, and 13 ends the loop.
  const std::int64_t next = std::int64_t{*loop.index->number} + loop.step;
  if (loop.step > 0 ? next > loop.limit : next < loop.limit) return std::nullopt;
  return static_cast<std::int32_t>(next);
}

}  // namespace

// *DO name "=" first ":" last [":" step]
int PPDo(ZQPPVARS& pp) {
  PPIndex* index = PPReadTarget(pp, Purpose::Plain);
  if (!index || PPMatchWord(pp, "=") != 0) return -1;
  const std::optional<std::int32_t> first = PPArith(pp);
  if (!first) return -1;
  PPSetIndexNumber(*index, first);

  if (PPMatchWord(pp, ":") != 0) return -1;
  const std::optional<std::int32_t> last = PPArith(pp);
  if (!last) return -1;
  const std::optional<std::int32_t> step = PPMatchChar(pp, ':') ? PPArith(pp) : 1;
  if (!step) return -1;
  // The first round runs untested, so 3:3 is one round, while 5:1 needs a negative step.
  if (*step == 0 || (*step > 0 ? *last < *first : *last > *first)) {
    return PPFail(pp, ScriptError::FaultyLoop, "*DO");
  }
  return PPOpenLoop(
      pp, {.kind = LoopKind::Do, .index = index, .round = 1, .step = *step, .limit = *last});
}

// *FOR name "=" value {":" value}
int PPFor(ZQPPVARS& pp) {
  PPLoop loop{.kind = LoopKind::For, .index = PPReadTarget(pp, Purpose::Plain), .round = 1};
  if (!loop.index || PPMatchWord(pp, "=") != 0) return -1;
  do {
    if (loop.valueList.size() >= kMaxForValues.most) return PPFailLimit(pp, kMaxForValues);
    const std::optional<std::int32_t> value = PPArith(pp);
    if (!value) return -1;
    loop.valueList.push_back(*value);
  } while (PPMatchChar(pp, ':'));
  PPSetIndexNumber(*loop.index, loop.valueList.front());
  return PPOpenLoop(pp, std::move(loop));
}

// *END name
int PPEnd(ZQPPVARS& pp) {
  if (pp.loops.empty()) return PPFail(pp, ScriptError::FaultyLoop, "*END");
  PPIndex* index = PPAddName(pp, Purpose::Plain);
  if (!index) return -1;
  if (pp.loops.empty() || pp.loops.back().index != index) {
    return PPFail(pp, ScriptError::FaultyLoop, "*END");
  }
  const PPLoop& loop = pp.loops.back();
  // NextValue dereferences the number of a *DO index unless the last round is marked.
  if (loop.kind == LoopKind::Do && !loop.lastRound && !PPIndexNumber(pp, *index)) return -1;

  // Without a next value this clears the index, so it holds no number after the loop.
  PPSetIndexNumber(*index, NextValue(loop));
  if (index->number) {
    PPGoRound(pp);
    return 0;
  }
  if (PPCheckPushLevel(pp) != 0) return -1;
  pp.loops.pop_back();
  return 0;
}

// *LAST name
int PPLast(ZQPPVARS& pp) {
  const PPIndex* index = PPFindName(pp);
  if (!index) return -1;
  if (index->purpose != Purpose::Plain && index->purpose != Purpose::TableLoop) {
    return PPFail(pp, ScriptError::IndexPurposeDiffers);
  }
  PPLoop* loop = InnermostLoopOf(pp, *index);
  if (!loop) return 0;
  if (IndexIsPushed(pp, *loop)) return PPFail(pp, ScriptError::IndexNotInLoop);
  // The current round still runs on to its *END.
  loop->lastRound = true;
  return 0;
}

}  // namespace zq::preproc
