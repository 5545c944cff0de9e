#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "simulation/jacobian_solver.h"
#include "simulation/sparse_linearisation.h"
#include "simulation/steady_state_analysis.h"

namespace plexa {

// The sparse LU factors (KLU) of the reduced Jacobian M of a linearised
// system, for repeated solves M z = b.
class JacobianFactors : public JacobianSolver {
 public:
  // Nothing (with the reason in error) when M cannot be factored: it is
  // singular, or memory ran out.
  static std::unique_ptr<JacobianFactors> Factor(const SparseLinearisation& linear, std::string& error);
  ~JacobianFactors() override;
  JacobianFactors(const JacobianFactors&) = delete;
  JacobianFactors& operator=(const JacobianFactors&) = delete;

  // z = M^-1 b; b and z of the independent count.
  bool Solve(const double* b, double* z) override;

 private:
  struct Solver;
  explicit JacobianFactors(std::unique_ptr<Solver> solver);
  std::unique_ptr<Solver> solver_;
};

// The eigenvalues of M nearest 0, by ARPACK on M^-1 (shift-invert about 0),
// rightmost first, with the verdict of AnalyseStability drawn from them.
// Near 0 lie the slowest modes, which decide a stable state's approach and
// where a state loses its stability (a real eigenvalue or a complex pair
// crossing the imaginary axis); an eigenvalue far to the right of the
// origin but even further from it than count others would be missed, which
// the verdict names ("of the N eigenvalues nearest 0").
std::optional<Stability> EigenvaluesNearZero(const SparseLinearisation& linear, JacobianSolver& solver,
                                             int32_t count, std::string& error);

// The control of one step k over every flux and every concentration, by one
// sparse solve:
//
//   Cs[:,k] = -L M^-1 NR[:,k],   CJ[:,k] = e_k + E Cs[:,k],
//
// scaled as AnalyseControl scales them (NaN where the divisor is at most
// negligible).
struct StepControl {
  int32_t step = -1;
  std::vector<double> fluxControl;           // per step
  std::vector<double> concentrationControl;  // per internal metabolite (analysis position)
  // Why the solve failed (the coefficients NaN); empty when it did not.
  std::string failure;
};
StepControl ControlOfStep(const SparseLinearisation& linear, JacobianSolver& solver, int32_t step,
                          const std::vector<double>& amounts, const std::vector<double>& rates, bool scaled,
                          double negligible);

}  // namespace plexa
