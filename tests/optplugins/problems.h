#pragma once

#include <cmath>
#include <span>

#include "optplugins/host/test_problems.h"

// Standard test problems for the convergence tests.
namespace plexa::testing::problems {

// Rosenbrock's valley, minimum 0 at (1, 1); the classic start is (-1.2, 1).
inline double Rosenbrock(std::span<const double> v) { return optplugin::kRosenbrock.SumOfSquares(v); }

// An elliptic bowl with minimum 0 at (3, -1).
inline double Bowl(std::span<const double> v) { return optplugin::kBowl.SumOfSquares(v); }

// NIST StRD Misra1a: y = b1 (1 - exp(-b2 x)), 14 observations, with the
// certified least-squares values.
inline constexpr double kMisra1aData[14][2] = {
    {10.07, 77.6},  {14.73, 114.9}, {17.94, 141.1}, {23.93, 190.8}, {29.61, 239.9}, {35.18, 289.0}, {40.02, 332.8},
    {44.82, 378.4}, {50.76, 434.8}, {55.05, 477.3}, {61.01, 536.8}, {66.40, 593.1}, {75.47, 689.1}, {81.78, 760.0}};
inline constexpr double kMisra1aB1 = 2.3894212918E+02;
inline constexpr double kMisra1aB2 = 5.5015643181E-04;
inline constexpr double kMisra1aRss = 1.2455138894E-01;

inline double Misra1aResiduals(std::span<const double> b, std::span<double> residuals) {
  double sum = 0.0;
  for (std::size_t i = 0; i < 14; ++i) {
    const double r = kMisra1aData[i][0] - b[0] * (1.0 - std::exp(-b[1] * kMisra1aData[i][1]));
    if (i < residuals.size()) residuals[i] = r;
    sum += r * r;
  }
  return sum;
}

// Exponential decay y = a exp(-k t) sampled exactly at a = 5, k = 0.3; the
// objective is the sum of squared residuals.
inline double DecaySumOfSquares(std::span<const double> v) { return optplugin::kDecay.SumOfSquares(v); }

}  // namespace plexa::testing::problems
