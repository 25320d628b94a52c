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

PPLoop* InnermostLoopOf(ZQPPVARS& pp, const PPIndex& index) {
  const auto found = std::ranges::find(pp.loops.rbegin(), pp.loops.rend(), &index, &PPLoop::index);
  return found == pp.loops.rend() ? nullptr : &*found;
}

bool IndexIsPushed(const ZQPPVARS& pp, const PPLoop& loop) {
  const auto ordinalOf = [](const PushLevel::Saved& saved) { return saved.index->ordinal; };
  for (std::size_t level = loop.pushLevels; level < pp.pushLevels.size(); ++level) {
    if (std::ranges::binary_search(pp.pushLevels[level].saved, loop.index->ordinal, {},
                                   ordinalOf)) {
      return true;
    }
  }
  return false;
}

// Refuses a new value for the index of a running loop, unless it has been pushed.
int PPCheckLoopIndexUse(ZQPPVARS& pp, const PPIndex& index) {
  const PPLoop* loop = InnermostLoopOf(pp, index);
  return !loop || IndexIsPushed(pp, *loop) ? 0 : PPFail(pp, ScriptError::IndexPurposeDiffers);
}

// The index's value in the next round, if there is one.
std::optional<std::int32_t> NextValue(const PPLoop& loop) {
  if (loop.lastRound) return std::nullopt;
  if (loop.kind == LoopKind::For) {
    const auto done = static_cast<std::size_t>(loop.round);
    if (done >= loop.valueList.size()) return std::nullopt;
    return loop.valueList[done];
  }
  const std::int64_t next = std::int64_t{*loop.index->number} + loop.step;
  if (loop.step > 0 ? next > loop.limit : next < loop.limit) return std::nullopt;
  return static_cast<std::int32_t>(next);
}

}  // namespace

PPIndex* PPReadTarget(ZQPPVARS& pp, Purpose purpose) {
  PPIndex* index = PPAddName(pp, purpose);
  return index && PPCheckLoopIndexUse(pp, *index) == 0 ? index : nullptr;
}

int PPOpenLoop(ZQPPVARS& pp, PPLoop loop) {
  if (pp.loops.size() >= kMaxLoops.most) return PPFailLimit(pp, kMaxLoops);
  loop.body = pp.sourcePos;
  loop.frames = pp.frames;
  loop.pushLevels = pp.pushLevels.size();
  pp.loops.push_back(std::move(loop));
  return 0;
}

void PPGoRound(ZQPPVARS& pp) {
  PPLoop& loop = pp.loops.back();
  pp.sourcePos = loop.body;
  // The loop's end may stand in another file than its start.
  pp.frames = loop.frames;
  ++loop.round;
}

int PPCheckPushLevel(ZQPPVARS& pp) {
  if (pp.pushLevels.size() == pp.loops.back().pushLevels) return 0;
  return PPFail(pp, ScriptError::FaultyStackLevel);
}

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
  if (loop.kind == LoopKind::Do && !loop.lastRound && !PPIndexNumber(pp, *index)) return -1;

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
  loop->lastRound = true;
  return 0;
}

}  // namespace zq::preproc
