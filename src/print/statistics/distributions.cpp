#include "print/statistics/distributions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "framework/undefined.h"

namespace zq::print {
namespace {

constexpr double kTolerance = 1e-6;
constexpr double kTwoOverPi = 2 * std::numbers::inv_pi;

double NormalTwoTailed(double z) { return std::erfc(z / std::numbers::sqrt2); }

// Student's t follows G. W. Hill, Algorithm 395, Communications of the ACM, 1970. Throughout,
// y is t squared over the degrees of freedom.

double StudentCentralSeries(double y, int df) {
  const double b = 1 + y;
  const double root = std::sqrt(y);
  double a = df == 1 ? 0 : root;
  for (int n = df - 2; n > 1; n -= 2) a = a * (n - 1) / (n * b) + root;
  return df % 2 == 0 ? 1 - a / std::sqrt(b) : 1 - (a / b + std::atan(root)) * kTwoOverPi;
}

double StudentTailSeries(double y, int df) {
  const double b = 1 + y;
  double a = 1;
  double c = df;
  double previous = 0;
  for (double z = 2; a != previous; z += 2) {
    previous = a;
    c *= (z - 1) / (z * b);
    a += c / (z + df);
  }
  for (int n = df; n > 1; n -= 2) a = a * (n - 1) / (n * b);
  return df % 2 == 0 ? a : a * kTwoOverPi / std::sqrt(b);
}

double StudentNormalApproximation(double y, double df) {
  constexpr double kNegligibleBeyond = 18.8125;
  const double w = (df - 0.5) * std::log1p(y);
  const double h = 48 * (df - 0.5) * (df - 0.5);
  const double correction = (((-0.4 * w - 3.3) * w - 24) * w - 85.5) / (0.8 * w * w + 100 + h);
  const double z = std::sqrt(w) * (1 + (correction + w + 3) / h);
  return z < kNegligibleBeyond ? NormalTwoTailed(z) : 0;
}

// The incomplete beta ratio follows O. G. Ludwig, Algorithm 179, Communications of the ACM, 1963:
// for x up to a half it is the sum of an infinite series and a finite one.

constexpr double kScale = 0x1p-105;  // Terms too small for a double are held times powers of this.
constexpr double kLogScale = -105 * std::numbers::ln2;

double BetaInfiniteSeries(double x, double a, double b) {
  const double fraction = b == std::floor(b) ? 1 : b - std::floor(b);
  const double logFirst = std::lgamma(a + fraction) + a * std::log(x) - std::lgamma(fraction) -
                          std::log(a) - std::lgamma(a);
  if (!(std::abs(logFirst) < -kLogScale)) return 0;
  double sum = std::exp(logFirst);
  double c = sum * a;
  for (double n = 1;; ++n) {
    c *= (n - fraction) * x / n;
    const double term = c / (n + a);
    sum += term;
    if (term <= kTolerance * sum) return sum;
  }
}

double BetaFiniteSeries(double x, double a, double b) {
  const double logFirst = b * std::log1p(-x) + a * std::log(x) + std::lgamma(a + b) -
                          std::lgamma(a) - std::log(b) - std::lgamma(b);
  double scalings = std::max(std::trunc(logFirst / kLogScale), 0.0);
  double term = std::exp(logFirst - kLogScale * scalings);
  double sum = 0;
  for (double m = b - 1; m > 0; --m) {
    const double ratio = (m + 1) / ((1 - x) * (m + a));
    if (ratio <= 1 && (term <= kTolerance * sum || term <= kScale / ratio)) break;
    term *= ratio;
    if (term > 1) {
      --scalings;
      term *= kScale;
    }
    if (scalings == 0) sum += term;
  }
  return sum;
}

double BetaLowerHalf(double x, double a, double b) {
  return BetaInfiniteSeries(x, a, b) + BetaFiniteSeries(x, a, b);
}

// Chi-square is an incomplete gamma function of a = df / 2 and y = chi2 / 2.

constexpr int kMaxGammaTerms = 50;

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
  constexpr int kSeriesBelow = 20;
  if (!(df >= 1) || std::isinf(df) || std::isnan(t)) return kUndefinedReal;
  const double square = t * t;
  if (square >= df) return PR_IncompleteBeta(df / (df + square), df / 2, 0.5);
  const double y = square / df;
  if (df >= kSeriesBelow || df != std::floor(df)) return StudentNormalApproximation(y, df);
  const int whole = static_cast<int>(df);
  return square < 4 ? StudentCentralSeries(y, whole) : StudentTailSeries(y, whole);
}

double PR_IncompleteBeta(double x, double p, double q) {
  if (!(x >= 0 && x <= 1 && p > 0 && q > 0)) return kUndefinedReal;
  if (x == 0 || x == 1) return x;
  return std::clamp(x > 0.5 ? 1 - BetaLowerHalf(1 - x, q, p) : BetaLowerHalf(x, p, q), 0.0, 1.0);
}

double FProbability(double f, double dfBetween, double dfWithin) {
  // The finite series takes a step for every two degrees of freedom, and more than this many no
  // longer change the result.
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
