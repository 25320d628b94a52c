#include "print/figures/media_columns.h"

#include <gmock/gmock.h>

#include "framework/undefined.h"

namespace zq::print {
namespace {

using testing::DoubleNear;
using testing::Pointwise;

TEST(MediaColumns, ReachIsExtendedToMoreInsertions) {
  const struct {
    int insertions;
    std::vector<double> seen, reach;
  } cases[] = {
      {3, {50, 30, 20}, {35, 50, 58.6066}},
      {3, {25, 50, 25}, {50, 75, 87.5}},  // Independent insertions: each halves the rest.
      {5, {70, 30, 0}, {15, 30, 75}},     // Nobody sees two.
      {4, {60, 0, 40}, {40, 40, 40}},     // Always the same readers.
      {6, {50, 30, 20}, {50, 30, 20}},
  };
  for (const auto& [insertions, seen, reach] : cases) {
    std::vector<double> values{100, 100, seen[0], seen[1], seen[2]};
    PR_CumulativeReach(values, 4, insertions);
    EXPECT_THAT(std::span(values).subspan(2), Pointwise(DoubleNear(1e-4), reach));
  }
}

// 25 of a base of 50 have values that sum to 100 with a deviation of 2. With t = 2.064 the margin
// of the sum is 20.64; with t = 2.021 the margin of a count is 0.28581 of it.
TEST(MediaColumns, RangesFollowTheirMethod) {
  const std::vector<int> groups = RangeGroups(std::vector{2, 3, 4, 5}, 4);
  ASSERT_EQ(groups, std::vector{2});
  const struct {
    int method;
    double sample;
    std::vector<double> range;
  } cases[] = {
      {1, 25, {79.36, 100, 120.64}},   {2, 25, {17.8547, 25, 32.1453}},
      {3, 25, {35.7094, 50, 64.2906}}, {4, 25, {1.2344, 2, 3.3784}},
      {5, 25, {1.5872, 2, 2.4128}},    {1, 1.4, {kUndefinedReal, kUndefinedReal, kUndefinedReal}},
  };
  for (const auto& [method, sample, range] : cases) {
    RowValues row{{0, 50, 25, 100, 496, 0}, {0, 50, sample, 0, 0, 0}};
    PR_RangeCalc(row, groups, method);
    EXPECT_EQ(row.weighted[1], kUndefinedReal);
    EXPECT_THAT(std::span(row.weighted).subspan(2, 3), Pointwise(DoubleNear(1e-3), range))
        << method;
  }
}

// Two groups of four columns, the first beginning with the total.
TEST(MediaColumns, EachEndOfARangeIsTakenOverTheOppositeEndOfItsBase) {
  constexpr double kNone = kUndefinedReal;
  const std::vector<int> groups = RangeGroups(std::vector{2, 3, 4, 5, 6, 7, 8, 9}, 8);
  const std::vector<double> row{0, kNone, 40, 50, 80, kNone, 8, 10, 20};
  const Bases bases{{.weighted = {0, kNone, 64, 100, 160, kNone, 25, 40, 80}}};
  EXPECT_EQ(RangePercentages(row, bases, groups, PercentKind::Vertical, 100),
            (std::vector<double>{kNone, kNone, 25, 50, 100, kNone, 10, 25, 80}));
  EXPECT_EQ(RangePercentages(row, bases, groups, PercentKind::Horizontal, 100),
            (std::vector<double>{kNone, kNone, 50, 100, 100, kNone, 10, 20, 50}));
}

}  // namespace
}  // namespace zq::print
