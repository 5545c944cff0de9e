/*
 * Chooses between direct and iterative solving by the number of independent metabolites alone:
 * 262,144 still gets LU factors, one more gets GMRES, and both report failure through error.
 */
#include "simulation/jacobian_solver.h"

#include "simulation/krylov_jacobian_solver.h"
#include "simulation/sparse_linearisation.h"
#include "simulation/sparse_steady_analysis.h"

namespace plexa {

std::unique_ptr<JacobianSolver> SolverForJacobian(const Model& model, const SparseLinearisation& linear,
                                                  ThreadPool& pool, std::string& error) {
  if (linear.independent <= kSteadyDirectLimit) return JacobianFactors::Factor(linear, error);
  return KrylovJacobianSolver::Create(model, linear, pool, error);
}

}  // namespace plexa
