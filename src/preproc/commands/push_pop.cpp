// *PUSH and *POP, which save and restore the numbers of indexes.

#include <algorithm>
#include <utility>

#include "preproc/commands/commands.h"
#include "preproc/indexes.h"
#include "preproc/reader/reader.h"
#include "preproc/report.h"

namespace zq::preproc {
namespace {

void Save(PushLevel& level, PPIndex& index) {
  level.saved.push_back({&index, index.number, index.count});
}

// A table loop's name may be pushed too, so that a loop inside it can use the name again.
PPIndex* ReadPushedName(ZQPPVARS& pp) {
  const std::optional<std::string> name = PPReadName(pp, Purpose::Plain);
  if (!name) return nullptr;
  if (PPIsKnownName(pp, *name)) {
    PPIndex* index = PPFindNameText(pp, *name);
    if (!index || index->purpose == Purpose::TableLoop) return index;
  }
  return PPAddNameText(pp, *name, Purpose::Plain);
}

// A name that is new with this command is not saved.
int SaveNamed(ZQPPVARS& pp, PushLevel& level) {
  const std::size_t existing = pp.indexes.entries.size();
  do {
    PPIndex* index = ReadPushedName(pp);
    if (!index) return -1;
    if (index->ordinal < existing) Save(level, *index);
  } while (PPMatchChar(pp, ','));
  std::ranges::stable_sort(level.saved, {},
                           [](const PushLevel::Saved& saved) { return saved.index->ordinal; });
  return 0;
}

}  // namespace

// *PUSH [name {"," name}]
int PPPush(ZQPPVARS& pp) {
  PushLevel level;
  if (AtCloseBracket(pp)) {
    level.saved.reserve(pp.indexes.entries.size());
    for (PPIndex& index : pp.indexes.entries) Save(level, index);
  } else if (SaveNamed(pp, level) != 0) {
    return -1;
  }
  if (pp.pushLevels.size() >= kMaxPushLevels.most) return PPFailLimit(pp, kMaxPushLevels);
  pp.pushLevels.push_back(std::move(level));
  return 0;
}

int PPPop(ZQPPVARS& pp) {
  if (pp.pushLevels.empty()) return PPFail(pp, ScriptError::FaultyStackLevel, "*POP");
  for (const auto& [index, number, count] : pp.pushLevels.back().saved) {
    // Files, table loops and subroutines are as their own commands left them.
    if (index->purpose != Purpose::Plain && index->purpose != Purpose::DataSet) continue;
    PPSetIndexNumber(*index, number);
    index->count = count;
  }
  pp.pushLevels.pop_back();
  return 0;
}

}  // namespace zq::preproc
