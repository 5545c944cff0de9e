#pragma once

#include <cstdint>
#include <vector>

namespace plexa {

// The uncertainty of a least-squares estimate from the Jacobian J of the
// residuals (m residuals by n parameters, row-major) at the optimum, in the
// linear approximation:
//
//   s^2 = SSR / (m - n),   Cov = s^2 (J^T J)^-1,
//   standard error_i = sqrt(Cov_ii),   correlation_ij = Cov_ij / sqrt(Cov_ii Cov_jj).
//
// Without more residuals than parameters, or when J^T J is singular (a
// parameter the data does not determine), every figure is NaN.
struct LeastSquaresStatistics {
  std::vector<double> standardErrors;
  // n x n, row-major.
  std::vector<double> correlation;
};

LeastSquaresStatistics EstimateUncertainty(const std::vector<double>& jacobian, int32_t residualCount,
                                           int32_t parameterCount, double sumOfSquares);

}  // namespace plexa
