#pragma once

#include <memory>
#include <string>

#include "simulation/jacobian_solver.h"

namespace plexa {

// M z = b by GMRES with the two-level preconditioner, for models whose LU
// factors would not fit in memory: to a residual of kRelativeResidual
// times |b| (in the 2-norm).
class KrylovJacobianSolver : public JacobianSolver {
 public:
  static constexpr double kRelativeResidual = 1e-10;

  static std::unique_ptr<KrylovJacobianSolver> Create(const Model& model, const SparseLinearisation& linear,
                                                      ThreadPool& pool, std::string& error);
  ~KrylovJacobianSolver() override;

  bool Solve(const double* b, double* z) override;
  std::string Failure() const override { return failure_; }

 private:
  struct Solver;
  explicit KrylovJacobianSolver(std::unique_ptr<Solver> solver);
  std::unique_ptr<Solver> solver_;
  std::string failure_;
};

}  // namespace plexa
