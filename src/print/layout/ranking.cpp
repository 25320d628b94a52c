#include "print/layout/ranking.h"

#include <algorithm>
#include <numeric>

#include "print/model/label_entries.h"

namespace zq::print {
namespace {

constexpr int kFixed = -1;  // In place of the digit of an item that never moves.

// From `first` up to, not including, `end`.
struct Stretch {
  int first = 0;
  int end = 0;
};

// The next block to be sorted. It is empty, and lies behind what was searched, when there is none
// before the next fixed item.
Stretch FindBlock(std::span<const int> digits, int from) {
  int begin = -1;
  int last = -1;
  int prefix = -1;
  int i = from;
  for (; i < std::ssize(digits) && digits[i] != kFixed; ++i) {
    const int digit = digits[i];
    if (digit > kRankWithPrevious) continue;
    if (digit == kRankEnd || (digit == kRankWithPrevious && last >= 0)) {
      last = i;
    } else if (last >= 0) {
      break;
    } else if (digit == kRankBegin) {
      begin = prefix >= 0 ? prefix : i;
    }
    if (digit != kRankWithNext) prefix = -1;
    if (digit == kRankWithNext && prefix < 0) prefix = i;
  }
  if (begin < 0 && last < 0) return {i + 1, i + 1};
  return {begin >= 0 ? begin : from, last >= 0 ? last + 1 : i};
}

// An entry that is ranked, with those that stay in front of it and behind it.
struct Unit {
  Stretch stretch;
  int head = 0;
};

// Entries at either end of the block that belong to no head are left out.
std::vector<Unit> UnitsOf(std::span<const int> digits, Stretch block) {
  std::vector<Unit> units;
  int prefix = -1;
  for (int i = block.first; i < block.end; ++i) {
    if (digits[i] <= kRankEnd) {
      units.push_back({{prefix >= 0 ? prefix : i, i + 1}, i});
      prefix = -1;
    } else if (prefix < 0 && digits[i] == kRankWithNext) {
      prefix = i;
    } else if (prefix < 0 && !units.empty()) {
      units.back().stretch.end = i + 1;
    }
  }
  return units;
}

void SortUnits(std::vector<Unit> units, const std::function<bool(int, int)>& before,
               std::vector<int>& order) {
  if (units.empty()) return;
  const int first = units.front().stretch.first;
  std::ranges::stable_sort(
      units, [&](const Unit& a, const Unit& b) { return before(order[a.head], order[b.head]); });
  std::vector<int> sorted;
  for (const Unit& unit : units) {
    sorted.insert(sorted.end(), order.begin() + unit.stretch.first,
                  order.begin() + unit.stretch.end);
  }
  std::ranges::copy(sorted, order.begin() + first);
}

}  // namespace

int PR_Digit(std::uint32_t number, int position) {
  while (--position > 0) number /= 10;
  return static_cast<int>(number % 10);
}

std::vector<int> RankOrder(std::span<const RankItem> items,
                           const std::function<bool(int, int)>& before) {
  std::vector<int> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<int> digits(items.size());
  for (int level = 1; level <= kRankLevels; ++level) {
    std::ranges::transform(order, digits.begin(), [&](int index) {
      return items[index].fixed ? kFixed : PR_Digit(items[index].rankGroup, level);
    });
    for (int from = 0; from < std::ssize(items);) {
      const Stretch block = FindBlock(digits, from);
      SortUnits(UnitsOf(digits, block), before, order);
      from = block.end;
    }
  }
  return order;
}

bool KeyRanksBefore(double first, double second, bool ascending) {
  if (first == kUnranked || second == kUnranked) return first != kUnranked;
  return ascending ? first < second : first > second;
}

}  // namespace zq::print
