#pragma once

// Minimisation problems for trying the plug-ins, each in residual form: the
// objective is the sum of squared residuals, which least-squares plug-ins
// use directly. Shared by the tool that tries a plug-in and by the tests.

#include <cmath>
#include <span>
#include <string_view>
#include <vector>

namespace plexa::optplugin {

struct TestProblem {
  std::string_view name;
  std::string_view description;
  std::vector<double> start;
  std::vector<double> lower;
  std::vector<double> upper;
  int residualCount;
  void (*residuals)(std::span<const double> x, std::span<double> r);

  double SumOfSquares(std::span<const double> x) const {
    std::vector<double> r(residualCount);
    residuals(x, r);
    double sum = 0.0;
    for (const double value : r) sum += value * value;
    return sum;
  }
};

// Rosenbrock's valley: 100 (x1 - x0^2)^2 + (1 - x0)^2.
inline void RosenbrockResiduals(std::span<const double> x, std::span<double> r) {
  r[0] = 10.0 * (x[1] - x[0] * x[0]);
  r[1] = 1.0 - x[0];
}

// An elliptic bowl: (x0 - 3)^2 + 4 (x1 + 1)^2.
inline void BowlResiduals(std::span<const double> x, std::span<double> r) {
  r[0] = x[0] - 3.0;
  r[1] = 2.0 * (x[1] + 1.0);
}

// y = a exp(-k t) sampled exactly at t = 0..9 with a = 5, k = 0.3.
inline void DecayResiduals(std::span<const double> x, std::span<double> r) {
  for (int t = 0; t < 10; ++t) r[t] = 5.0 * std::exp(-0.3 * t) - x[0] * std::exp(-x[1] * t);
}

inline const TestProblem kRosenbrock{
    "rosenbrock", "Rosenbrock's valley, minimum 0 at (1, 1)", {-1.2, 1.0}, {-5.0, -5.0}, {5.0, 5.0}, 2,
    RosenbrockResiduals};
inline const TestProblem kBowl{
    "bowl", "an elliptic bowl, minimum 0 at (3, -1)", {-1.0, 2.0}, {-10.0, -10.0}, {10.0, 10.0}, 2, BowlResiduals};
inline const TestProblem kDecay{"decay", "fit of a exp(-k t) to exact data, minimum 0 at (5, 0.3)",
                                {3.0, 0.1},  {0.1, 0.01},
                                {100.0, 5.0}, 10,
                                DecayResiduals};

inline const TestProblem* const kTestProblems[] = {&kRosenbrock, &kBowl, &kDecay};

}  // namespace plexa::optplugin
