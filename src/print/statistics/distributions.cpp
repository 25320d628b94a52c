#include "print/statistics/distributions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "framework/undefined.h"

namespace zq::print {
namespace {

double NormalTwoTailed(double z) { return std::erfc(z / std::numbers::sqrt2); }

// The continued fraction of the incomplete beta ratio, by Lentz's method. It converges quickly for
// an x below the mean a / (a + b), and unlike a series cut off at a small term it stays accurate
// for the degrees of freedom of a large survey.
double BetaBelowMean(double x, double a, double b) {
  constexpr int kMaxSteps = 20000;
  constexpr double kConverged = 1e-13;
  const auto awayFromZero = [](double value) { return value == 0 ? 1e-300 : value; };
  double c = 1;
  double d = 1 / awayFromZero(1 - (a + b) * x / (a + 1));
  double fraction = d;
  for (int m = 1; m <= kMaxSteps; ++m) {
    const double before = fraction;
    for (const double term : {m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m)),
                              -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1))}) {
      d = 1 / awayFromZero(1 + term * d);
      c = awayFromZero(1 + term / c);
      fraction *= c * d;
    }
    if (std::abs(fraction / before - 1) < kConverged) break;
  }
  const double logBeta = std::lgamma(a) + std::lgamma(b) - std::lgamma(a + b);
  return std::exp(a * std::log(x) + b * std::log1p(-x) - logBeta) * fraction / a;
}

// Chi-square is an incomplete gamma function of a = df / 2 and y = chi2 / 2.

constexpr int kMaxGammaTerms = 50;
constexpr double kTolerance = 1e-6;

double UpperGammaAsymptotic(double a, double y) {
  double term = (a - 1) / y;
  double sum = 1 + term;
  for (int k = 2; k <= kMaxGammaTerms; ++k) {
    term *= (a - k) / y;
    if (term <= kTolerance * sum) break;
    sum += term;
  }
  return std::exp(a * std::log(y) - y) * (sum / y) / std::tgamma(a);
}

double LowerGammaSeries(double a, double y) {
  double term = 1 / (std::tgamma(a) * a);
  double sum = term;
  for (int k = 1; k <= kMaxGammaTerms; ++k) {
    term *= y / (k + a);
    if (term <= kTolerance * sum) break;
    sum += term;
  }
  return std::exp(a * std::log(y) - y) * sum;
}

double WilsonHilferty(double chi2, double df) {
  constexpr double kNegligibleBeyond = 5;
  const double variance = 2 / (9 * df);
  const double z = (std::cbrt(chi2 / df) - (1 - variance)) / std::sqrt(variance);
  return z > kNegligibleBeyond ? 0 : NormalTwoTailed(z) / 2;
}

// The largest x whose tail is at least p, found one decimal digit at a time from the thousands.
template <typename Tail>
double CriticalValue(double p, Tail tail) {
  constexpr int kDigits = 20;
  double x = 0;
  double step = 1000;
  for (int digit = 0; digit < kDigits; ++digit, step /= 10) {
    for (int i = 0; i < 10 && tail(x + step) >= p; ++i) x += step;
  }
  return x;
}

// For the confidences 1 % to 99 %, and then 99.9 %.
std::array<double, 100> NormalCriticalValues() {
  std::array<double, 100> values{};
  for (int level = 1; level <= 100; ++level) {
    const double exact = CriticalValue(ProbabilityOfLevel(level), NormalTwoTailed);
    values[level - 1] = std::round(exact * 1e4) / 1e4;
  }
  return values;
}

}  // namespace

double PR_StudentTProb(double t, double df) {
  return df >= 1 ? FProbability(t * t, 1, df) : kUndefinedReal;
}

double PR_IncompleteBeta(double x, double p, double q) {
  if (!(x >= 0 && x <= 1 && p > 0 && q > 0)) return kUndefinedReal;
  if (x == 0 || x == 1) return x;
  return x < (p + 1) / (p + q + 2) ? BetaBelowMean(x, p, q) : 1 - BetaBelowMean(1 - x, q, p);
}

double FProbability(double f, double dfBetween, double dfWithin) {
  // More degrees of freedom than this would add rounding error and change nothing else.
  constexpr double kAsGoodAsInfinite = 1e7;
  const double df = std::min(dfWithin, kAsGoodAsInfinite);
  return PR_IncompleteBeta(df / (f * dfBetween + df), df / 2, dfBetween / 2);
}

double PR_ChiSquareProb(double chi2, double df) {
  constexpr double kMaxDf = 200000;
  constexpr double kMaxSeriesDf = 66;
  constexpr double kNegligibleBeyond = 200;
  constexpr double kAsymptoticFrom = 13;
  if (!(df >= 0.5 && df <= kMaxDf && chi2 >= 0)) return kUndefinedReal;
  if (chi2 <= 1e-12 || (df > 25 && chi2 < 2)) return 1;
  if (df > kMaxSeriesDf) return WilsonHilferty(chi2, df);
  if (chi2 > kNegligibleBeyond) return 0;
  const double a = df / 2;
  const double y = chi2 / 2;
  return y >= std::max(kAsymptoticFrom, a / 2) ? UpperGammaAsymptotic(a, y)
                                               : 1 - LowerGammaSeries(a, y);
}

double PR_ChiSquareCritical(double p, double df) {
  return CriticalValue(p, [df](double chi2) { return PR_ChiSquareProb(chi2, df); });
}

int NormalConfidenceLevel(double z) {
  static const std::array<double, 100> kCritical = NormalCriticalValues();
  return static_cast<int>(std::ranges::lower_bound(kCritical, z) - kCritical.begin());
}

double KolmogorovSmirnovProb(double k) {
  constexpr struct {
    double critical, p;
  } kSteps[] = {{1.95, 0.001}, {1.73, 0.005}, {1.63, 0.01},
                {1.48, 0.025}, {1.36, 0.05},  {1.22, 0.1}};
  for (const auto& [critical, p] : kSteps) {
    if (k > critical) return p;
  }
  return 1;
}

}  // namespace zq::print
