#pragma once

#include <memory>
#include <string>

namespace plexa {

class Model;
class ThreadPool;
struct SparseLinearisation;

// Newton's linear systems, and the analyses' solves with the reduced
// Jacobian M, are solved directly (KLU) up to this many independent
// metabolites and by GMRES with the two-level preconditioner above. The
// reduced Jacobian of a grid couples its units by transport with nothing on
// the diagonal to dominate it, unlike the time course's systems: measured
// on the exchange grid, KLU and GMRES take about as long at 131,071
// unknowns, and KLU's factors grow past what a machine holds at a million.
inline constexpr int32_t kSteadyDirectLimit = 1 << 18;

// Repeated solves M z = b with the reduced Jacobian of a linearised system.
class JacobianSolver {
 public:
  virtual ~JacobianSolver() = default;
  // z = M^-1 b; b and z of the independent count. False when the solve
  // failed (the reason in Failure()).
  virtual bool Solve(const double* b, double* z) = 0;
  virtual std::string Failure() const { return {}; }
};

// The solver for linear's M: its LU factors up to kSteadyDirectLimit
// independent metabolites, GMRES above. Nothing (with the reason in error)
// when M cannot be factored or the preconditioner not be formed. linear and
// pool must outlive the solver.
std::unique_ptr<JacobianSolver> SolverForJacobian(const Model& model, const SparseLinearisation& linear,
                                                  ThreadPool& pool, std::string& error);

}  // namespace plexa
