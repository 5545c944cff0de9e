#pragma once

#include <vector>

namespace plexa::optplugin {

// The method parameters and work arrays of dampfit. The current point x is
// the shared result vector.
struct DampfitState {
  int maxIterations = 0;
  double tolerance = 0.0;
  int residualCount = 0;

  std::vector<double> step;            // delta
  std::vector<double> matrix;          // A, n x n, row i at i * n
  std::vector<double> packed;          // P = A + lambda diag(A), packed lower
  std::vector<double> savedGradient;   // g0
  std::vector<double> gradient;        // g
  std::vector<double> savedPoint;      // x_old, the last accepted point
  std::vector<double> residuals;       // r
  std::vector<double> jacobian;        // J, n x m, row i at i * m
  std::vector<double> trialResiduals;  // r'
};

DampfitState& Dampfit();

}  // namespace plexa::optplugin
