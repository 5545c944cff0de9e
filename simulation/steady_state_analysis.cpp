/*
 * Judges a steady state from its linearised system in two ways: AnalyseStability takes the
 * eigenvalues of the reduced Jacobian, and AnalyseControl solves linear equations with that same
 * Jacobian for the control coefficients. Both work on column-major copies, because LAPACK
 * overwrites the matrices it is given and the input is const and row-major. AnalyseStability
 * leaves the verdict to ClassifyStability, which needs nothing but a non-empty list of
 * eigenvalues. AnalyseControl forms unscaled coefficients first, blanks them when the solve
 * failed, and scales them last.
 */
#include "simulation/steady_state_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

extern "C" {
// Fortran takes its arguments by pointer; the two trailing lengths, passed by value, belong to the
// character arguments jobvl and jobvr.
void dgeev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda, double* wr, double* wi,
            double* vl, const int* ldvl, double* vr, const int* ldvr, double* work, const int* lwork, int* info,
            std::size_t jobvlLength, std::size_t jobvrLength);
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b, const int* ldb,
            int* info);
}

namespace plexa {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The row-major matrix as LAPACK's column-major one.
std::vector<double> Transposed(const std::vector<double>& matrix, std::size_t rows, std::size_t columns) {
  std::vector<double> result(rows * columns);
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns; ++c) result[c * rows + r] = matrix[r * columns + c];
  }
  return result;
}

// With negligible 0 just a zero denominator is caught here; a NaN one fails the comparison and
// comes out of the division as NaN anyway.
double Ratio(double numerator, double denominator, double negligible) {
  return std::fabs(denominator) <= negligible ? kNaN : numerator / denominator;
}

}  // namespace

Stability AnalyseStability(const LinearisedSystem& linear) {
  Stability stability;
  const int n = linear.independent;
  // ClassifyStability reads the first eigenvalue, so an empty system has to return before it.
  if (n == 0) {
    stability.verdict = "stable";
    return stability;
  }
  std::vector<double> a = Transposed(linear.jacobian, static_cast<std::size_t>(n), static_cast<std::size_t>(n));
  std::vector<double> real(static_cast<std::size_t>(n)), imaginary(static_cast<std::size_t>(n));
  int info = 0, one = 1, query = -1;
  double workSize = 0;
  // A work length of -1 asks dgeev for its best workspace size, returned in workSize, without
  // computing eigenvalues. No eigenvectors are wanted, hence the null arrays with leading
  // dimension 1.
  dgeev_("N", "N", &n, a.data(), &n, real.data(), imaginary.data(), nullptr, &one, nullptr, &one, &workSize, &query,
         &info, 1, 1);
  int lwork = std::max(1, static_cast<int>(workSize));
  std::vector<double> work(static_cast<std::size_t>(lwork));
  dgeev_("N", "N", &n, a.data(), &n, real.data(), imaginary.data(), nullptr, &one, nullptr, &one, work.data(), &lwork,
         &info, 1, 1);
  // A positive info means the iteration did not converge and only some eigenvalues are valid, so
  // none are handed out.
  if (info != 0) {
    stability.verdict = "unknown";
    return stability;
  }
  for (int i = 0; i < n; ++i) stability.eigenvalues.emplace_back(real[i], imaginary[i]);
  ClassifyStability(stability);
  return stability;
}

void ClassifyStability(Stability& stability) {
  double largest = 0;
  for (const auto& value : stability.eigenvalues) largest = std::max(largest, std::abs(value));
  // A complex pair has equal real parts; the stable sort keeps its two members in the order they
  // came.
  std::stable_sort(stability.eigenvalues.begin(), stability.eigenvalues.end(),
                   [](const auto& a, const auto& b) { return a.real() > b.real(); });
  const std::complex<double> rightmost = stability.eigenvalues.front();
  // The threshold is relative to the largest modulus: for eigenvalues -1000 and -1e-7 it is 1e-6,
  // so -1e-7 counts as zero and the verdict is marginal.
  const double threshold = 1e-9 * largest;
  stability.verdict = rightmost.real() > threshold ? "unstable" : rightmost.real() < -threshold ? "stable" : "marginal";
  stability.oscillatory = rightmost.imag() != 0;
}

ControlCoefficients AnalyseControl(const LinearisedSystem& linear, const std::vector<double>& amounts,
                                   const std::vector<double>& rates, bool scaled, double negligible) {
  ControlCoefficients control;
  control.scaled = scaled;
  const std::size_t q = static_cast<std::size_t>(linear.independent);
  const std::size_t n = static_cast<std::size_t>(linear.internal);
  const std::size_t s = static_cast<std::size_t>(linear.steps);
  // X = M^-1 NR (q x s): LAPACK solves M X = NR in place, column-major.
  std::vector<double> m = Transposed(linear.jacobian, q, q);
  std::vector<double> x = Transposed(linear.reducedStoichiometry, q, s);
  std::vector<int> pivots(q);
  int info = 0;
  const int qi = static_cast<int>(q), si = static_cast<int>(s);
  // LAPACK rejects a leading dimension of 0. Without independent metabolites info stays 0, the
  // concentration control is all zeros and the flux control is the identity.
  if (q > 0) dgesv_(&qi, &si, m.data(), &qi, pivots.data(), x.data(), &qi, &info);
  control.determined = info == 0;
  // Cs = -L X (n x s); x is column-major: X[k][j] = x[j * q + k].
  control.concentrationControl.assign(n * s, 0.0);
  for (std::size_t p = 0; p < n; ++p) {
    for (std::size_t k = 0; k < q; ++k) {
      const double l = linear.link[p * q + k];
      if (l == 0) continue;
      for (std::size_t j = 0; j < s; ++j) control.concentrationControl[p * s + j] -= l * x[j * q + k];
    }
  }
  // CJ = I + E Cs (s x s).
  control.fluxControl.assign(s * s, 0.0);
  for (std::size_t i = 0; i < s; ++i) {
    control.fluxControl[i * s + i] = 1;
    for (std::size_t p = 0; p < n; ++p) {
      const double e = linear.elasticities[i * n + p];
      if (e == 0) continue;
      for (std::size_t j = 0; j < s; ++j) control.fluxControl[i * s + j] += e * control.concentrationControl[p * s + j];
    }
  }
  control.elasticities = linear.elasticities;
  // After a failed solve x does not hold a solution, so the products above mean nothing. The
  // elasticities do not depend on it and stay.
  if (!control.determined) {
    std::fill(control.fluxControl.begin(), control.fluxControl.end(), kNaN);
    std::fill(control.concentrationControl.begin(), control.concentrationControl.end(), kNaN);
  }
  if (!scaled) return control;
  for (std::size_t j = 0; j < s; ++j) {
    for (std::size_t p = 0; p < n; ++p) {
      double& e = control.elasticities[j * n + p];
      e = Ratio(e * amounts[p], rates[j], negligible);
    }
    for (std::size_t k = 0; k < s; ++k) {
      // For example, an unscaled 0.5 with rates[k] = 2 and rates[j] = 4 becomes 0.25. A negligible
      // rates[j] turns the whole row j into NaN.
      double& c = control.fluxControl[j * s + k];
      c = Ratio(c * rates[k], rates[j], negligible);
    }
  }
  for (std::size_t p = 0; p < n; ++p) {
    for (std::size_t k = 0; k < s; ++k) {
      double& c = control.concentrationControl[p * s + k];
      c = Ratio(c * rates[k], amounts[p], negligible);
    }
  }
  return control;
}

}  // namespace plexa
