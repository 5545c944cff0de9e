/*
 * Factors the reduced Jacobian M with KLU and answers two questions about a steady state through
 * repeated solves with it. The eigenvalue search and the control of a step see only the
 * JacobianSolver interface, so any implementation of it can stand behind them. Failures come back
 * as text, in an error argument or a failure field, not as exceptions. The linearisation handed to
 * them must be the one the solver was set up from, since its relations and elasticities are
 * combined with the solutions.
 */
#include "simulation/sparse_steady_analysis.h"
#include "simulation/sundials_handles.h"

#include <arpack/arpack.h>
#include <sundials/sundials_context.h>
#include <nvector/nvector_serial.h>
#include <sunlinsol/sunlinsol_klu.h>
#include <sunmatrix/sunmatrix_sparse.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace plexa {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The test is <=, so a zero denominator gives NaN even when negligible is 0.
double Ratio(double numerator, double denominator, double negligible) {
  return std::fabs(denominator) <= negligible ? kNaN : numerator / denominator;
}

}  // namespace

// Starts with null handles, so a setup that stops halfway frees just what it made. The context
// goes last because the other objects were created in it.
struct JacobianFactors::Solver {
  SUNContext context = nullptr;
  SUNMatrix matrix = nullptr;
  N_Vector b = nullptr;
  N_Vector z = nullptr;
  SUNLinearSolver klu = nullptr;
  ~Solver() {
    if (klu != nullptr) SUNLinSolFree(klu);
    if (z != nullptr) N_VDestroy(z);
    if (b != nullptr) N_VDestroy(b);
    if (matrix != nullptr) SUNMatDestroy(matrix);
    if (context != nullptr) SUNContext_Free(&context);
  }
};

JacobianFactors::JacobianFactors(std::unique_ptr<Solver> solver) : solver_(std::move(solver)) {}
// Defined here because unique_ptr needs the complete Solver to delete it.
JacobianFactors::~JacobianFactors() = default;

std::unique_ptr<JacobianFactors> JacobianFactors::Factor(const SparseLinearisation& linear, std::string& error) {
  auto solver = std::make_unique<Solver>();
  const sunindextype size = linear.independent;
  // At least one slot, so a Jacobian without entries still gets storage.
  const sunindextype nonzeros = std::max<sunindextype>(1, static_cast<sunindextype>(linear.values.size()));
  if (SUNContext_Create(nullptr, &solver->context) != 0 ||
      (solver->matrix = NewSparseMatrix(size, size, nonzeros, solver->context)) == nullptr ||
      (solver->b = N_VNew_Serial(size, solver->context)) == nullptr ||
      (solver->z = N_VNew_Serial(size, solver->context)) == nullptr ||
      (solver->klu = SUNLinSol_KLU(solver->b, solver->matrix, solver->context)) == nullptr) {
    error = "the sparse factorisation could not be set up (out of memory?)";
    return nullptr;
  }
  std::copy(linear.rowStart.begin(), linear.rowStart.end(), SUNSparseMatrix_IndexPointers(solver->matrix));
  std::copy(linear.columns.begin(), linear.columns.end(), SUNSparseMatrix_IndexValues(solver->matrix));
  std::copy(linear.values.begin(), linear.values.end(), SUNSparseMatrix_Data(solver->matrix));
  // The numeric factorisation happens in the setup call, so a singular M shows up here and not in
  // Solve.
  if (SUNLinSolInitialize(solver->klu) != 0 || SUNLinSolSetup(solver->klu, solver->matrix) != 0) {
    error = "the Jacobian is singular at the steady state (a zero eigenvalue: no isolated steady state)";
    return nullptr;
  }
  return std::unique_ptr<JacobianFactors>(new JacobianFactors(std::move(solver)));
}

// b is copied in before z is written, so both may be the same array; on failure z is left
// untouched. The work vectors belong to the object, so two threads must not solve with it at once.
bool JacobianFactors::Solve(const double* b, double* z) {
  const std::size_t size = static_cast<std::size_t>(N_VGetLength(solver_->b));
  std::copy(b, b + size, N_VGetArrayPointer(solver_->b));
  if (SUNLinSolSolve(solver_->klu, solver_->matrix, solver_->z, solver_->b, 0.0) != 0) return false;
  std::copy(N_VGetArrayPointer(solver_->z), N_VGetArrayPointer(solver_->z) + size, z);
  return true;
}

std::optional<Stability> EigenvaluesNearZero(const SparseLinearisation& linear, JacobianSolver& solver,
                                             int32_t count, std::string& error) {
  const a_int n = linear.independent;
  // ARPACK needs nev < n - 1 and ncv <= n; the dense analysis serves models
  // too small for that.
  const a_int nev = std::min<a_int>(count, n - 2);
  // With n = 100 and count = 6, nev is 6 and ncv is max(13, 20) = 20; with n = 10 and count = 20,
  // nev is 8 and ncv is 10, still the two above nev that ARPACK requires.
  const a_int ncv = std::min<a_int>(n, std::max<a_int>(2 * nev + 1, 20));
  if (nev < 1) {
    error = "the model is too small for the sparse eigenvalue solver";
    return std::nullopt;
  }
  std::vector<double> resid(static_cast<std::size_t>(n), 0.0), v(static_cast<std::size_t>(n * ncv));
  std::vector<double> workd(static_cast<std::size_t>(3 * n));
  const a_int lworkl = 3 * ncv * ncv + 6 * ncv;
  std::vector<double> workl(static_cast<std::size_t>(lworkl));
  a_int iparam[11] = {}, ipntr[14] = {};
  iparam[0] = 1;     // exact shifts
  iparam[2] = 1000;  // Arnoldi restarts
  iparam[6] = 1;     // mode 1 on the operator M^-1
  a_int ido = 0, info = 0;
  // Reverse communication: dnaupd returns whenever it needs M^-1 applied to a vector, and ipntr
  // gives the 1-based places in workd of the input and the result. "LM" asks for the largest |mu|,
  // hence the smallest |lambda|.
  while (true) {
    dnaupd_c(&ido, "I", n, "LM", nev, 0.0, resid.data(), ncv, v.data(), n, iparam, ipntr, workd.data(),
             workl.data(), lworkl, &info);
    if (ido != -1 && ido != 1) break;
    if (!solver.Solve(&workd[ipntr[0] - 1], &workd[ipntr[1] - 1])) {
      error = "a solve with the Jacobian failed: " + solver.Failure();
      return std::nullopt;
    }
  }
  // A positive code, such as 1 for the restart limit, is let through: some eigenvalues may have
  // converged all the same.
  if (info < 0) {
    error = fmt::format("the eigenvalue solver (ARPACK dnaupd) failed with code {}", info);
    return std::nullopt;
  }
  std::vector<a_int> select(static_cast<std::size_t>(ncv), 0);
  // One place more than nev, because dneupd keeps a complex pair together when it straddles the
  // end.
  std::vector<double> real(static_cast<std::size_t>(nev + 1)), imaginary(static_cast<std::size_t>(nev + 1));
  std::vector<double> workev(static_cast<std::size_t>(3 * ncv));
  // The first argument 0 asks for eigenvalues without vectors, hence the null array. The work
  // arrays must arrive as dnaupd left them.
  dneupd_c(0, "A", select.data(), real.data(), imaginary.data(), nullptr, 1, 0.0, 0.0, workev.data(), "I", n, "LM",
           nev, 0.0, resid.data(), ncv, v.data(), n, iparam, ipntr, workd.data(), workl.data(), lworkl, &info);
  if (info != 0) {
    error = fmt::format("the eigenvalue solver (ARPACK dneupd) failed with code {}", info);
    return std::nullopt;
  }
  Stability stability;
  stability.nearZeroOnly = true;
  // The operator's eigenvalues mu are 1 / lambda.
  for (a_int i = 0; i < iparam[4] && i <= nev; ++i) {
    // For example, mu = -4 gives lambda = -0.25.
    stability.eigenvalues.push_back(1.0 / std::complex<double>(real[i], imaginary[i]));
  }
  if (stability.eigenvalues.empty()) {
    error = "the eigenvalue solver did not converge";
    return std::nullopt;
  }
  ClassifyStability(stability);
  return stability;
}

StepControl ControlOfStep(const SparseLinearisation& linear, JacobianSolver& solver, int32_t step,
                          const std::vector<double>& amounts, const std::vector<double>& rates, bool scaled,
                          double negligible) {
  const int32_t q = linear.independent, n = linear.internal, s = linear.steps;
  StepControl control;
  control.step = step;
  // NR[:,k]: the independent rows that step k changes.
  std::vector<double> column(static_cast<std::size_t>(q), 0.0), z(static_cast<std::size_t>(q), 0.0);
  for (int32_t i = 0; i < q; ++i) {
    for (int64_t t = linear.stoichiometryStart[i]; t < linear.stoichiometryStart[i + 1]; ++t) {
      // Added up, so repeated entries of a step in one row count together.
      if (linear.stoichiometryStep[t] == step) column[i] += linear.stoichiometryCoefficient[t];
    }
  }
  // Filled before the solve, so a failure returns NaN and not zeros.
  control.concentrationControl.assign(static_cast<std::size_t>(n), kNaN);
  control.fluxControl.assign(static_cast<std::size_t>(s), kNaN);
  if (q > 0 && !solver.Solve(column.data(), z.data())) {
    control.failure = solver.Failure();
    return control;
  }
  std::vector<double>& cs = control.concentrationControl;
  for (int32_t p = 0; p < q; ++p) cs[p] = -z[p];
  // L holds minus the relation's coefficient and Cs = -L z, so the signs cancel: with coefficient
  // 1 and z = 0.5, the independent metabolite gets -0.5 and the dependent one 0.5.
  for (int32_t d = q; d < n; ++d) {
    double sum = 0;
    for (int64_t r = linear.relationStart[d - q]; r < linear.relationStart[d - q + 1]; ++r) {
      sum += linear.relationCoefficient[r] * z[linear.relationPosition[r]];
    }
    cs[d] = sum;
  }
  std::vector<double>& cj = control.fluxControl;
  for (int32_t j = 0; j < s; ++j) {
    // The 1 is the step's direct effect on its own flux; the elasticities add the response through
    // the concentrations.
    double sum = j == step ? 1.0 : 0.0;
    for (int64_t e = linear.elasticityStart[j]; e < linear.elasticityStart[j + 1]; ++e) {
      sum += linear.elasticity[e] * cs[linear.elasticityPosition[e]];
    }
    cj[j] = sum;
  }
  if (!scaled) return control;
  // Scaling comes last because the fluxes above need the unscaled cs. A coefficient 0.5 with
  // rates[step] = 2 and rates[j] = 4 becomes 0.25.
  for (int32_t j = 0; j < s; ++j) cj[j] = Ratio(cj[j] * rates[step], rates[j], negligible);
  for (int32_t p = 0; p < n; ++p) cs[p] = Ratio(cs[p] * rates[step], amounts[p], negligible);
  return control;
}

}  // namespace plexa
