/*
 * Estimates how well a least-squares result is determined: it builds J^T J from the residual
 * Jacobian, inverts it with LAPACK's Cholesky routines and reads standard errors and correlations
 * off the inverse. Both result arrays are filled with NaN first, so an early return still gives
 * arrays of full size.
 */
#include "fitting/least_squares_statistics.h"

#include <cmath>
#include <cstddef>
#include <limits>

extern "C" {
// The trailing uploLength is the string length that Fortran compilers pass by value after the
// other arguments; it is 1 for "L".
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t uploLength);
void dpotri_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t uploLength);
}

namespace plexa {

LeastSquaresStatistics EstimateUncertainty(const std::vector<double>& jacobian, int32_t residualCount,
                                           int32_t parameterCount, double sumOfSquares) {
  const int n = parameterCount;
  const std::size_t size = static_cast<std::size_t>(n);
  LeastSquaresStatistics statistics;
  statistics.standardErrors.assign(size, std::numeric_limits<double>::quiet_NaN());
  statistics.correlation.assign(size * size, std::numeric_limits<double>::quiet_NaN());
  if (n == 0 || residualCount <= n) return statistics;

  // J^T J, column-major for LAPACK (it is symmetric, so either order).
  std::vector<double> normal(size * size, 0.0);
  for (int32_t r = 0; r < residualCount; ++r) {
    const double* row = &jacobian[static_cast<std::size_t>(r) * size];
    for (std::size_t i = 0; i < size; ++i) {
      // Only i >= j is summed, the lower triangle that "L" names. With n = 2 this fills elements
      // 0, 1 and 3, and element 2 stays 0.
      for (std::size_t j = 0; j <= i; ++j) normal[j * size + i] += row[i] * row[j];
    }
  }
  int info = 0;
  dpotrf_("L", &n, normal.data(), &n, &info, 1);
  // A positive info means that a pivot was not positive, so J^T J has no Cholesky factor and the
  // NaN figures stand.
  if (info != 0) return statistics;
  dpotri_("L", &n, normal.data(), &n, &info, 1);
  if (info != 0) return statistics;
  // dpotri writes only the lower triangle, so an index pair above the diagonal is read from its
  // mirror element.
  const auto inverse = [&](std::size_t i, std::size_t j) { return i >= j ? normal[j * size + i] : normal[i * size + j]; };

  const double variance = sumOfSquares / static_cast<double>(residualCount - n);
  for (std::size_t i = 0; i < size; ++i) statistics.standardErrors[i] = std::sqrt(variance * inverse(i, i));
  for (std::size_t i = 0; i < size; ++i) {
    for (std::size_t j = 0; j < size; ++j) {
      statistics.correlation[i * size + j] = inverse(i, j) / std::sqrt(inverse(i, i) * inverse(j, j));
    }
  }
  return statistics;
}

}  // namespace plexa
