#include "print/statistics/statistics_input.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/text/numbers.h"

namespace zq::print {

double SquaredDeviations(double base, double sumX, double sumX2, double records) {
  // Each of W = sum w, A = sum w x and B = sum w x^2 adds one term per record, which took at most
  // two roundings to form, and the sum may have been divided by SFX: to first order in the unit
  // roundoff u, each is off by at most (n + 2) u times the sum of its terms' sizes. With w >= 0,
  // Cauchy-Schwarz bounds sum |w x| and |A| by sqrt(W B), and so A^2 / W by B. The error of
  // B - A^2 / W is then at most (n + 2) u B for B, 2 (n + 2) u B for A, (n + 2) u B for W and
  // 3 u B for squaring, dividing and subtracting: (4 n + 11) u B in all. A result within that
  // allowance may be all rounding, and counts as no spread.
  constexpr double kUnitRoundoff = std::numeric_limits<double>::epsilon() / 2;
  const double deviations = sumX2 - Square(sumX) / base;
  const double allowance = (4 * std::max(records, 1.0) + 11) * kUnitRoundoff * std::abs(sumX2);
  return std::abs(deviations) <= allowance ? 0 : deviations;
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
