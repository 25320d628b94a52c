/*
 * Checks two parts of the layout code without running a job: the order that ranking gives to a
 * list of entries, and the letters that mark columns for testing. The ranking cases turn group
 * numbers into RankItem values, hand RankOrder a comparison of their keys, and compare the indices
 * it returns. The letter cases first read letters out of single labels, then let PR_ColTestLetters
 * complete the pairs across a set of columns.
 */
#include "print/layout/ranking.h"

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "print/layout/test_letters.h"

namespace zq::print {
namespace {

// Stands outside the group numbers, which are never negative; the loop below turns it into group 0
// with the fixed flag set.
constexpr int kFixed = -1;

TEST(Ranking, MovesWholeUnitsWithinTheirBlocks) {
  const struct {
    std::string_view why;
    std::vector<int> groups;
    std::vector<double> keys;
    std::vector<int> expected;
    bool ascending = false;
  } cases[] = {
      {"only between begin and end", {0, 1, 0, 2, 0}, {1, 5, 9, 7, 99}, {0, 2, 3, 1, 4}},
      {"ascending, the unranked last", {1, 0, 2}, {kUnranked, 9, 7}, {2, 1, 0}, true},
      {"ties keep their order", {1, 0, 0, 2}, {1, 2, 1, 2}, {1, 3, 0, 2}},
      {"companions stay in front and behind",
       {3, 1, 4, 3, 2, 4},
       {0, 1, 99, 0, 2, 0},
       {3, 4, 5, 0, 1, 2}},
      {"nets, then their members", {1, 14, 24, 2, 14, 24}, {3, 1, 2, 9, 4, 5}, {3, 5, 4, 0, 2, 1}},
      {"two blocks", {1, 2, 1, 2}, {1, 2, 3, 4}, {1, 0, 3, 2}},
      {"an open block ends at a fixed entry",
       {1, 0, kFixed, 0, 2},
       {1, 2, 9, 3, 4},
       {1, 0, 2, 4, 3}},
      {"an unknown digit is not lost", {1, 7, 2}, {1, 5, 9}, {2, 0, 1}},
  };
  for (const auto& each : cases) {
    std::vector<RankItem> items;
    for (const int group : each.groups) {
      items.push_back({static_cast<std::uint32_t>(std::max(group, 0)), group == kFixed});
    }
    // RankOrder passes indices, not keys, so the comparison must look the keys up in the case at
    // hand.
    const auto before = [&](int a, int b) {
      return KeyRanksBefore(each.keys[a], each.keys[b], each.ascending);
    };
    // Each expected number is the old index of the entry now in that place. With keys 1, 5, 9, 7,
    // 99 and ranking from index 1 to 3, the order is 0, 2, 3, 1, 4: the 99 lies outside the block
    // and stays last.
    EXPECT_EQ(RankOrder(items, before), each.expected) << each.why;
  }
}

TEST(TestLetters, AreReadFromTheEndOfALabel) {
  const struct {
    std::u16string_view label;
    int longest;
    std::string_view expected;
  } cases[] = {
      {u"Men (all) (a)", 1, "a:"}, {u"Men (AB) +CD+", 2, "AB:CD"},
      {u"Men (AB) +CD+", 1, ":"},  {u"Good (4)", 1, ":"},
      {u"(a) +b c+", 1, "a:"},     {u"(a) +b+ +cd+", 1, "a:cd"},
      {u"(a)+b+", 0, ":"},         {u"Men (", 4, ":"},
  };
  for (const auto& [label, longest, expected] : cases) {
    ColLabelEntry column;
    // The limit applies to the column's own letters: with 1, "(AB)" is refused and its "+CD+" goes
    // with it, yet "+cd+" after "(a)" is read.
    ReadTestLetters(label, longest, column);
    EXPECT_EQ(WideToUtf8(column.letter + u':' + column.testLetters), expected) << WideToUtf8(label);
  }
}

TEST(TestLetters, AreMadeReciprocal) {
  std::vector<ColLabelEntry> columns{{.column = 3, .letter = u"a", .testLetters = u"bcd"},
                                     {.column = 4, .letter = u"b"},
                                     {.column = 5, .letter = u"c", .testLetters = u"a"},
                                     {.column = 6, .letter = u"d", .testLetters = u"e"}};
  // Column a tests b, c and d, so each must name a in return. Column c already does and gets no
  // second a; d keeps its e, though no column has that letter.
  PR_ColTestLetters(columns);
  EXPECT_EQ(WideToUtf8(columns[1].testLetters), "a");
  EXPECT_EQ(WideToUtf8(columns[2].testLetters), "a");
  EXPECT_EQ(WideToUtf8(columns[3].testLetters), "ae");
}

}  // namespace
}  // namespace zq::print
