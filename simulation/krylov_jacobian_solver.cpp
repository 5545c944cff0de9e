/*
 * Wraps the restarted GMRES of SUNDIALS around a sparse Jacobian, which the iteration reaches
 * through products with a vector. Create sets up the preconditioner, then the context, the two
 * vectors and the iteration, and hands out a solver only when all of that succeeded. Solve copies
 * the right-hand side in, iterates through the callbacks Multiply and Precondition and copies the
 * solution out. Successive calls share the vectors, so one object serves one Solve at a time.
 */
#include "simulation/krylov_jacobian_solver.h"

#include <nvector/nvector_serial.h>
#include <sundials/sundials_context.h>
#include <sunlinsol/sunlinsol_spgmr.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "simulation/sparse_linearisation.h"
#include "simulation/sundials_handles.h"
#include "simulation/two_level_preconditioner.h"

namespace plexa {
namespace {

// A solve to 1e-10 needs more iterations than one of Newton's inexact
// steps; each restart keeps the vectors' memory fixed.
constexpr int kKrylovDimension = 30;
// Up to 40 restarts follow the first cycle, so a solve gives up after at most 41 * 30 = 1230
// iterations.
constexpr int kKrylovRestarts = 40;

}  // namespace

// Members are destroyed in reverse order, so gmres and the vectors go before the context they were
// made in. The linearisation and the pool are held by reference and must outlive the solver.
struct KrylovJacobianSolver::Solver {
  Solver(const Model& model, const SparseLinearisation& linear, ThreadPool& pool)
      : linear(linear), pool(pool), preconditioner(model, pool) {}

  static int Multiply(void* self, N_Vector v, N_Vector product) {
    auto& solver = *static_cast<Solver*>(self);
    MultiplyJacobian(solver.linear, N_VGetArrayPointer(v), N_VGetArrayPointer(product), solver.pool);
    return 0;
  }
  static int Precondition(void* self, N_Vector r, N_Vector z, double, int) {
    auto& solver = *static_cast<Solver*>(self);
    // The preconditioner works in place, while GMRES needs r unchanged, hence the copy into z. A
    // negative return stops the iteration as an unrecoverable failure.
    N_VScale(1.0, r, z);
    return solver.preconditioner.Solve(N_VGetArrayPointer(z)) ? 0 : -1;
  }

  const SparseLinearisation& linear;
  ThreadPool& pool;
  TwoLevelPreconditioner preconditioner;
  ContextPtr context;
  VectorPtr solution;
  VectorPtr rightHandSide;
  SolverPtr gmres;
};

std::unique_ptr<KrylovJacobianSolver> KrylovJacobianSolver::Create(const Model& model,
                                                                   const SparseLinearisation& linear,
                                                                   ThreadPool& pool, std::string& error) {
  auto solver = std::make_unique<Solver>(model, linear, pool);
  if (!solver->preconditioner.Setup(linear, error)) return nullptr;
  SUNContext context = nullptr;
  const sunindextype size = linear.independent;
  if (SUNContext_Create(nullptr, &context) != 0) {
    error = "the iterative solver could not be set up";
    return nullptr;
  }
  solver->context.reset(context);
  solver->solution.reset(N_VNew_Serial(size, context));
  solver->rightHandSide.reset(N_VNew_Serial(size, context));
  // SPGMR clones its workspace from the solution vector, so without that vector gmres stays null
  // and the check below reports it.
  if (solver->solution) solver->gmres.reset(SUNLinSol_SPGMR(solver->solution.get(), SUN_PREC_RIGHT, kKrylovDimension, context));
  SUNLinearSolver gmres = solver->gmres.get();
  // The raw pointer given to the callbacks stays valid when the unique_ptr is moved below, as the
  // Solver itself keeps its place on the heap.
  if (!solver->rightHandSide || gmres == nullptr || SUNLinSol_SPGMRSetMaxRestarts(gmres, kKrylovRestarts) != 0 ||
      SUNLinSolSetATimes(gmres, solver.get(), Solver::Multiply) != 0 ||
      SUNLinSolSetPreconditioner(gmres, solver.get(), nullptr, Solver::Precondition) != 0 ||
      SUNLinSolInitialize(gmres) != 0) {
    error = "the iterative solver could not be set up (out of memory?)";
    return nullptr;
  }
  return std::unique_ptr<KrylovJacobianSolver>(new KrylovJacobianSolver(std::move(solver)));
}

KrylovJacobianSolver::KrylovJacobianSolver(std::unique_ptr<Solver> solver) : solver_(std::move(solver)) {}
KrylovJacobianSolver::~KrylovJacobianSolver() = default;

bool KrylovJacobianSolver::Solve(const double* b, double* z) {
  const std::size_t size = static_cast<std::size_t>(N_VGetLength(solver_->rightHandSide.get()));
  double* rightHandSide = N_VGetArrayPointer(solver_->rightHandSide.get());
  std::copy(b, b + size, rightHandSide);
  double norm = 0;
  for (std::size_t i = 0; i < size; ++i) norm += rightHandSide[i] * rightHandSide[i];
  norm = std::sqrt(norm);
  // The solution vector is also the initial guess, so it is cleared of the previous call's result.
  N_VConst(0.0, solver_->solution.get());
  // GMRES takes an absolute tolerance: for |b| = 50 it is 1e-10 * 50 = 5e-9. For b = 0 it would be
  // 0, so the solve is skipped and z becomes the zero vector.
  if (norm > 0) {
    const int flag = SUNLinSolSolve(solver_->gmres.get(), nullptr, solver_->solution.get(),
                                    solver_->rightHandSide.get(), kRelativeResidual * norm);
    // A residual that shrank but missed the tolerance has a nonzero flag too and counts as a
    // failure; z is then left as it was.
    if (flag != SUNLS_SUCCESS) {
      failure_ = fmt::format("GMRES reached a relative residual of {:.3g} only (flag {})",
                             SUNLinSolResNorm(solver_->gmres.get()) / norm, flag);
      return false;
    }
  }
  std::copy(N_VGetArrayPointer(solver_->solution.get()), N_VGetArrayPointer(solver_->solution.get()) + size, z);
  return true;
}

}  // namespace plexa
