#pragma once

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "simulation/linearised_system.h"

namespace plexa {

// The largest reduced system the dense analyses take: its Jacobian alone
// is then 32 MB, and its eigenvalues take seconds.
inline constexpr int32_t kDenseAnalysisLimit = 2000;

// The eigenvalues of the reduced Jacobian (LAPACK's dgeev), rightmost
// first. Stable when every real part is below -threshold, unstable when
// one is above threshold, marginal in between, with threshold 1e-9 times
// the largest modulus; oscillatory when the rightmost eigenvalue has an
// imaginary part (a complex pair).
struct Stability {
  std::vector<std::complex<double>> eigenvalues;
  std::string verdict;  // "stable", "unstable" or "marginal"
  bool oscillatory = false;
  // Set when only the eigenvalues nearest 0 were computed (the sparse
  // solver of the largest models), so the verdict is drawn from those.
  bool nearZeroOnly = false;
};
Stability AnalyseStability(const LinearisedSystem& linear);
// Sorts stability's eigenvalues rightmost first and draws the verdict and
// the oscillation from them, as above.
void ClassifyStability(Stability& stability);

// Metabolic control analysis at a steady state (amounts by analysis
// position, each step's rate):
//
//   M = NR E L,   Cs = -L M^-1 NR,   CJ = I + E Cs,
//
// Cs the concentration control coefficients (internal metabolites x steps)
// and CJ the flux control coefficients (steps x steps). Scaled:
//
//   e[j][p] * x_p / v_j,   CJ[i][k] * v_k / v_i,   Cs[p][k] * v_k / x_p,
//
// NaN where the divisor is at most negligible in magnitude: a rate or an
// amount that small at a steady state found to a resolution is zero within
// it, and dividing by its rounding error would give noise. Unscaled
// coefficients are of amounts. The
// summation theorems (scaled: every row of CJ sums to 1, of Cs to 0) and
// the connectivity theorems (CJ E L = 0, Cs E L = -L) hold by construction
// for a state whose rates are in the kernel of the stoichiometry.
struct ControlCoefficients {
  bool scaled = true;
  std::vector<double> elasticities;          // steps x internal
  std::vector<double> fluxControl;           // steps x steps
  std::vector<double> concentrationControl;  // internal x steps
  // False when M is singular (no isolated steady state).
  bool determined = true;
};
ControlCoefficients AnalyseControl(const LinearisedSystem& linear, const std::vector<double>& amounts,
                                   const std::vector<double>& rates, bool scaled, double negligible = 0);

}  // namespace plexa
