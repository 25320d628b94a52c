// Grouping letters: columns that share a letter do not differ significantly.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zq::print {

struct GroupingEntry {
  std::size_t position = 0;
  double key = 0;          // The proportion or the mean.
  bool smallBase = false;  // Takes letters by its place in the order, but is never tested.
  std::u16string letters;  // At most three.
};

// Sorts the entries, highest key first, and letters them from 'A'; none gets a letter when no two
// differ. `differ` is given the positions of a higher entry and a lower one.
void AssignGroupingLetters(std::vector<GroupingEntry>& entries, bool lowerCaseSmallBases,
                           const std::function<bool(std::size_t, std::size_t)>& differ);

}  // namespace zq::print
