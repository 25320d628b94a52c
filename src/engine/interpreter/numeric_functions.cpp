/*
 * Computes single results from doubles: functions of one number, conversions between dates and day
 * numbers, and confidence figures for proportions. ApplyUnaryFunction picks the calculation by
 * function code, and the two date conversions share the same day counts, so each undoes the other
 * for whole days in range. Both proportion tests end in TX_ProportionTest, and the margin reads
 * the same quantile table. The random seed belongs to the caller and is the one state that a call
 * changes.
 */
#include "engine/interpreter/numeric_functions.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "framework/undefined.h"

namespace zq::engine {
namespace {

// The generator is the engine's own, so that a script draws the same numbers everywhere.
double RandomUpTo(double limit, std::uint32_t& seed) {
  constexpr std::uint32_t kLargest = 32767;
  // The unsigned product wraps at 2^32, which the sequence relies on. Bits 16 to 30 make the draw,
  // so both 0 and the limit itself can come out: seed 0 becomes 2531011, which gives 38 of 32767
  // parts of the limit.
  seed = seed * 214013 + 2531011;
  return limit * (seed >> 16 & kLargest) / kLargest;
}

// Day 1 is 1 January 1900. Every fourth year is a leap year, 1900 too, as in spreadsheets.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2099;
constexpr int kMonths = 12;
constexpr int kDaysInFourYears = 4 * 365 + 1;
// 200 years are 50 groups of 1461 days, so the last day is 73050.
constexpr int kLastDay = (kLastYear + 1 - kFirstYear) / 4 * kDaysInFourYears;
constexpr double kInvalidDate = kUndefinedInt32;

int DaysInMonth(int year, int month) {
  constexpr std::array<int, kMonths> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[month - 1] + (month == 2 && year % 4 == 0);
}

// Adding 3 rounds up, which counts the leap day of a group's first year from the next year on: 0
// days before 1900, 366 before 1901, 731 before 1902.
int DaysBeforeYear(int year) { return ((year - kFirstYear) * kDaysInFourYears + 3) / 4; }

// From yyyymmdd to the number of the day.
double TX_JulCalDay(double x) {
  // Written as a negation so that NaN fails too; the cast to int below needs a value in range.
  if (!(x >= kFirstYear * 1e4 && x < (kLastYear + 1) * 1e4)) return kInvalidDate;
  const int date = static_cast<int>(x);
  const int year = date / 10000;
  const int month = date / 100 % 100;
  const int day = date % 100;
  if (month < 1 || month > kMonths || day < 1 || day > DaysInMonth(year, month))
    return kInvalidDate;

  // 19000301 gives 0 + 1, then 31 and 29 for the earlier months: day 61.
  int number = DaysBeforeYear(year) + day;
  for (int earlier = 1; earlier < month; ++earlier) number += DaysInMonth(year, earlier);
  return number;
}

// From the number of the day to yyyymmdd.
double TX_JulCalDate(double x) {
  if (!(x >= 1 && x < kLastDay + 1)) return kInvalidDate;
  const int number = static_cast<int>(x);
  // Day 366 gives 1460 / 1461 = 0, still 1900; day 367 gives 1464 / 1461 = 1, so 1901.
  const int year = kFirstYear + (number - 1) * 4 / kDaysInFourYears;
  int day = number - DaysBeforeYear(year);
  int month = 1;
  for (; day > DaysInMonth(year, month); ++month) day -= DaysInMonth(year, month);
  return year * 10000 + month * 100 + day;
}

// The two-sided quantiles of the normal distribution for each confidence of 0 to 99 percent.
constexpr std::array kQuantiles = {
    0.0000, 0.0125, 0.0251, 0.0376, 0.0502, 0.0627, 0.0753, 0.0878, 0.1004, 0.1130, 0.1257, 0.1383,
    0.1510, 0.1637, 0.1764, 0.1891, 0.2019, 0.2147, 0.2275, 0.2404, 0.2533, 0.2663, 0.2793, 0.2924,
    0.3055, 0.3186, 0.3319, 0.3451, 0.3585, 0.3719, 0.3853, 0.3989, 0.4125, 0.4261, 0.4399, 0.4538,
    0.4677, 0.4817, 0.4959, 0.5101, 0.5244, 0.5388, 0.5534, 0.5681, 0.5828, 0.5978, 0.6128, 0.6280,
    0.6433, 0.6588, 0.6745, 0.6903, 0.7063, 0.7225, 0.7388, 0.7554, 0.7722, 0.7892, 0.8064, 0.8239,
    0.8416, 0.8596, 0.8779, 0.8965, 0.9154, 0.9346, 0.9542, 0.9741, 0.9945, 1.0152, 1.0364, 1.0581,
    1.0803, 1.1031, 1.1264, 1.1503, 1.1750, 1.2004, 1.2265, 1.2536, 1.2816, 1.3106, 1.3408, 1.3722,
    1.4051, 1.4395, 1.4758, 1.5141, 1.5548, 1.5982, 1.6449, 1.6954, 1.7507, 1.8119, 1.8808, 1.9600,
    2.0537, 2.1701, 2.3263, 2.5758};
constexpr double kHighestLevel = 99.9;
constexpr double kHighestQuantile = 3.2905;
constexpr double kNegligible = 1e-9;

bool IsDefined(Proportion sample) {
  return sample.base != kUndefinedReal && sample.cases != kUndefinedReal;
}

bool IsUsable(Proportion sample) {
  return IsDefined(sample) && sample.base > kNegligible && sample.cases <= sample.base;
}

}  // namespace

double ApplyUnaryFunction(Function function, double x, std::uint32_t& randomSeed) {
  if (x == kUndefinedReal) return x;
  using enum Function;
  // clang-format off
  switch (function) {
    case EXP:   return std::exp(x);
    case EXP10: return std::pow(10.0, x);
    case LOG:   return std::log(x);
    case LOG10: return std::log10(x);
    case SQRT:  return x < 0 ? kUndefinedReal : std::sqrt(x);
    case RAND:  return RandomUpTo(x, randomSeed);
    case SIN:   return std::sin(x);
    case COS:   return std::cos(x);
    case ATAN:  return std::atan(x);
    case FRP:   return x - std::trunc(x);
    case TRUN:  return std::trunc(x);
    case ROUND: return std::round(x);
    case JUL:   return TX_JulCalDay(x);
    case CAL:   return TX_JulCalDate(x);
    default:    return x;
  }
  // clang-format on
}

double TX_ProportionTest(Proportion first, Proportion second) {
  if (!IsUsable(first) || !IsUsable(second)) return 0;
  const double difference = std::abs(second.cases / second.base - first.cases / first.base);
  // Under the assumption that both samples share one proportion, their pooled cases give the
  // variance of the difference. For 50 of 100 against 60 of 100, pooled is 0.55, the variance
  // 0.00495 and z about 1.42.
  const double pooled = (first.cases + second.cases) / (first.base + second.base);
  const double variance = pooled * (1 - pooled) * (1 / first.base + 1 / second.base);
  // The variance vanishes when no case or every case counts, and z could not be divided out.
  if (!(difference > kNegligible && variance > kNegligible)) return 0;

  const double z = difference / std::sqrt(variance);
  if (z > kHighestQuantile) return kHighestLevel;
  // The index of the last quantile below z is the percentage: 1.42 lies above entry 84 (1.4051)
  // and below entry 85 (1.4395), so the result is 84.
  const auto levels =
      std::ranges::count_if(kQuantiles, [z](double quantile) { return quantile < z; });
  return static_cast<double>(std::max<std::ptrdiff_t>(levels - 1, 0));
}

double TX_ProportionTestWithin(Proportion sample, Proportion total) {
  // Tested before the subtraction, because a difference would no longer compare equal to
  // kUndefinedReal.
  if (!IsDefined(sample) || !IsDefined(total)) return 0;
  return TX_ProportionTest(sample, {total.base - sample.base, total.cases - sample.cases});
}

double TX_ProportionMargin(double level, Proportion sample) {
  constexpr double kLowestLevel = 68;
  constexpr double kNearlyHighestLevel = 99.8999;
  if (!(level >= kLowestLevel && level <= 100) || !IsUsable(sample)) return 1;
  const double share = sample.cases / sample.base;
  const double variance = share * (1 - share) / sample.base;
  if (variance <= kNegligible) return 1;
  // The cast drops fractions, so 95.5 uses the entry for 95, and the switch to kHighestQuantile
  // keeps level 100 from indexing behind the table. Level 95 with 50 of 100 gives 1.96 * 0.05 =
  // 0.098.
  const double quantile =
      level >= kNearlyHighestLevel ? kHighestQuantile : kQuantiles[static_cast<std::size_t>(level)];
  return quantile * std::sqrt(variance);
}

}  // namespace zq::engine
