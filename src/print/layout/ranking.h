// Ranking of rows and columns. An entry's rank group has one decimal digit for each level, the
// units for level 1, which says how the entry takes part in the ranking of that level.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "formats/code/limits.h"

namespace zq::print {

enum RankDigit {
  kRankMember = 0,
  kRankBegin = 1,         // The first of the entries that are ranked together...
  kRankEnd = 2,           // ... and the last.
  kRankWithNext = 3,      // Stays in front of the entry after it.
  kRankWithPrevious = 4,  // Stays behind the entry before it, as every higher digit does.
};

// Position 1 is the units.
int PR_Digit(std::uint32_t number, int position);

struct RankItem {
  std::uint32_t rankGroup = 0;
  bool fixed = false;  // It never moves, and nothing moves past it.
};

// The items' indexes in their ranked order. `before` compares two items by index; items that it
// cannot tell apart keep their order.
std::vector<int> RankOrder(std::span<const RankItem> items,
                           const std::function<bool(int, int)>& before);

// Larger keys first, or smaller ones; kUnranked is always last.
bool KeyRanksBefore(double first, double second, bool ascending);

template <class Entry>
void Reorder(std::vector<Entry>& entries, std::span<const int> order) {
  std::vector<Entry> ranked;
  ranked.reserve(entries.size());
  for (const int index : order) ranked.push_back(std::move(entries[index]));
  entries = std::move(ranked);
}

}  // namespace zq::print
