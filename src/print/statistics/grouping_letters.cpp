#include "print/statistics/grouping_letters.h"

#include <algorithm>
#include <span>

#include "framework/text/strings.h"

namespace zq::print {
namespace {

constexpr std::size_t kMaxLetters = 3;

// Undefined is the lowest of all keys, and so comes last.
bool PR_CmpValueDesc(const GroupingEntry& a, const GroupingEntry& b) { return a.key > b.key; }

// For each entry, the index of the first later one that differs from it, or else the entry count.
std::vector<std::size_t> FirstDiffering(
    const std::vector<GroupingEntry>& entries,
    const std::function<bool(std::size_t, std::size_t)>& differ) {
  std::vector<std::size_t> first(entries.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].smallBase) continue;
    for (std::size_t j = i + 1; j < entries.size(); ++j) {
      if (!entries[j].smallBase && differ(entries[i].position, entries[j].position)) {
        first[i] = j;
        break;
      }
    }
  }
  return first;
}

}  // namespace

void AssignGroupingLetters(std::vector<GroupingEntry>& entries, bool lowerCaseSmallBases,
                           const std::function<bool(std::size_t, std::size_t)>& differ) {
  std::ranges::stable_sort(entries, PR_CmpValueDesc);
  const std::vector<std::size_t> differing = FirstDiffering(entries, differ);
  if (entries.empty() || std::ranges::min(differing) == entries.size()) return;

  // Each letter goes to a run about the first entry that has none yet: back over the entries that
  // do not differ from it, and on until one differs from any member.
  std::size_t start = 0;
  for (char letter = 'A'; letter <= 'Z' && start < entries.size(); ++letter) {
    std::size_t first = start;
    while (first > 0 && differing[first - 1] > start) --first;
    const std::size_t end = std::ranges::min(std::span(differing).subspan(first));
    for (GroupingEntry& entry : std::span(entries).subspan(first, end - first)) {
      if (entry.letters.size() >= kMaxLetters) continue;
      entry.letters += entry.smallBase && lowerCaseSmallBases ? ToLower(letter) : letter;
    }
    start = end;
  }
}

}  // namespace zq::print
