#include "print/statistics/statistics_input.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/text/numbers.h"

namespace zq::print {

double SquaredDeviations(double base, double sumX, double sumX2) {
  constexpr double kRoundingError = 1e-13;  // As a share of the sums that are subtracted.
  const double deviations = sumX2 - Square(sumX) / base;
  return std::abs(deviations) <= kRoundingError * sumX2 ? 0 : deviations;
}

std::optional<std::size_t> StatisticsSetup::OverlapIndex(std::size_t first,
                                                         std::size_t second) const {
  const auto dataColumn = [](std::size_t position) {
    return static_cast<std::int64_t>(position) - kTotalPosition;
  };
  const std::int64_t pair = PairIndex(overlapColumns, dataColumn(first), dataColumn(second));
  if (pair == 0) return std::nullopt;
  return static_cast<std::size_t>(pair - 1);
}

std::vector<HeaderGroup> FindHeaderGroups(const std::vector<BannerColumn>& columns) {
  std::vector<HeaderGroup> groups;
  for (const BannerColumn& column : columns) {
    if (!column.IsData()) continue;
    if (column.groupStart || groups.empty()) groups.emplace_back();
    groups.back().columns.push_back(column);
  }
  for (HeaderGroup& group : groups) {
    const auto shown = std::ranges::find(group.columns, false, &BannerColumn::hidden);
    group.resultPosition = (shown == group.columns.end() ? group.columns.front() : *shown).position;
  }
  return groups;
}

std::vector<BannerColumn> PR_LetterColumns(const Banner& banner, const HeaderGroup& group,
                                           const BannerColumn& own) {
  constexpr std::size_t kMaxNamedColumns = 50;
  constexpr char16_t kAnyLetter = u'?';
  const auto find = [](const std::vector<BannerColumn>& columns, const BannerColumn& wanted) {
    return std::ranges::find(columns, wanted.position, &BannerColumn::position);
  };

  std::vector<BannerColumn> named;
  for (const char16_t wanted : own.testLetters) {
    // '?' reaches from the own column to the next one that has a '?' itself.
    const bool any = wanted == kAnyLetter;
    for (auto it = any ? find(banner.columns, own) : banner.columns.begin();
         it != banner.columns.end() && named.size() < kMaxNamedColumns; ++it) {
      if (find(group.columns, *it) != group.columns.end()) continue;
      if (any && it->testLetters.find(kAnyLetter) != std::u16string_view::npos) break;
      if (it->IsData() && !it->letter.empty() && (any || it->letter.front() == wanted)) {
        named.push_back(*it);
      }
    }
  }
  return named;
}

}  // namespace zq::print
