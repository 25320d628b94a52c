// Tail probabilities for the significance tests. Each function is undefined outside its domain.
// They are accurate to about 1e-6, and chi-square beyond 66 degrees of freedom to about 2e-4.
#pragma once

namespace zq::print {

// The two-tailed probability of Student's t, for 1 degree of freedom or more.
double PR_StudentTProb(double t, double df);

// The incomplete beta ratio I_x(p, q).
double PR_IncompleteBeta(double x, double p, double q);

// The upper tail of the F distribution.
double FProbability(double f, double dfBetween, double dfWithin);

// The upper tail of chi-square, for 0.5 to 200000 degrees of freedom.
double PR_ChiSquareProb(double chi2, double df);

// The largest chi-square whose upper tail is still at least p.
double PR_ChiSquareCritical(double p, double df);

// The probability that a confidence level of 1 to 100 stands for.
constexpr double ProbabilityOfLevel(int level) {
  return level == 100 ? 0.001 : (100 - level) / 100.0;
}

// The two-sided confidence level that a standard normal deviate exceeds, by critical values of four
// decimals: 1.96 gives 94, anything more 95, and 100 stands for 99.9.
int NormalConfidenceLevel(double z);

// The large-sample probability of a standardised two-sample Kolmogorov-Smirnov statistic: the
// smallest of 0.1, 0.05, 0.025, 0.01, 0.005 and 0.001 that it is significant at, else 1.
double KolmogorovSmirnovProb(double k);

}  // namespace zq::print
