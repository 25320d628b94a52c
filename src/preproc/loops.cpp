#include "preproc/loops.h"

#include <algorithm>
#include <utility>

#include "preproc/indexes.h"
#include "preproc/report.h"

namespace zq::preproc {
namespace {

// Refuses a new value for the index of a running loop, unless it has been pushed.
int PPCheckLoopIndexUse(ZQPPVARS& pp, const PPIndex& index) {
  const PPLoop* loop = InnermostLoopOf(pp, index);
  return !loop || IndexIsPushed(pp, *loop) ? 0 : PPFail(pp, ScriptError::IndexPurposeDiffers);
}

}  // namespace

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

}  // namespace zq::preproc
