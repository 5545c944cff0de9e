#include "simulation/steady_state.h"

#include <kinsol/kinsol.h>
#include <nvector/nvector_serial.h>
#include <sundials/sundials_context.h>
#include <sunlinsol/sunlinsol_klu.h>
#include <sunlinsol/sunlinsol_spgmr.h>
#include <sunmatrix/sunmatrix_sparse.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>
#include <utility>

#include "model/model.h"
#include "simulation/jacobian_solver.h"
#include "simulation/pooled_vector.h"
#include "simulation/reduced_steady_system.h"
#include "simulation/sundials_handles.h"
#include "simulation/thread_pool.h"
#include "simulation/two_level_preconditioner.h"
#include "simulation/usable_threads.h"

namespace plexa {
namespace {

// Return values of KINSOL's callbacks: a positive one asks for a shorter
// step, a negative one ends the solve.
constexpr int kRecoverable = 1;

// The Krylov subspace of GMRES before a restart: with the coarse level of
// the preconditioner, Newton's systems of the exchange grid of 1024 x 1024
// take some 15 iterations each; every dimension more costs a vector of the
// model's size.
constexpr int kKrylovDimension = 20;
constexpr int kKrylovRestarts = 10;

struct KinsolDeleter {
  void operator()(void* memory) const { KINFree(&memory); }
};
using KinsolPtr = std::unique_ptr<void, KinsolDeleter>;

// The volume that turns independent metabolite i's amount into its
// concentration.
std::vector<double> IndependentVolumes(const Model& model) {
  std::vector<double> volumes(static_cast<std::size_t>(model.independentCount));
  for (int32_t p = 0; p < model.independentCount; ++p) {
    const Metabolite& metabolite = model.metabolites[model.rowOrder[p]];
    volumes[p] = model.compartments[metabolite.compartment].volume;
  }
  return volumes;
}

// The first internal metabolite whose concentration is below -resolution,
// or -1.
int32_t NegativeMetabolite(const Model& model, const std::vector<double>& amounts, double resolution) {
  for (int32_t p = 0; p < model.internalCount; ++p) {
    const Metabolite& metabolite = model.metabolites[model.rowOrder[p]];
    if (amounts[p] / model.compartments[metabolite.compartment].volume < -resolution) return model.rowOrder[p];
  }
  return -1;
}

// The state of the reduced system and its derivatives, shared by the
// methods.
class SteadyStateSearch {
 public:
  SteadyStateSearch(const Model& model, const SteadyStateSettings& settings, ThreadPool& pool)
      : model_(model), settings_(settings), pool_(pool), system_(model, pool), volumes_(IndependentVolumes(model)) {}

  SteadyStateOutcome Run();

 private:
  // Newton's method from y; true when it converged to a state without
  // negative concentrations. y holds the solution afterwards.
  bool Newton(std::vector<double>& y, SteadyStateOutcome& outcome);
  // Integrates from the initial state, forward or (backwards) the reversed
  // flow, until the state is steady or the time limit; y holds the state
  // reached. True when steady.
  bool Integrate(std::vector<double>& y, SteadyStateOutcome& outcome, bool backwards);
  // Residual and rates at y; false when a rate is not finite.
  bool Evaluate(const std::vector<double>& y, double& residual);
  // A state that converged: is it acceptable? Adds the failure otherwise.
  bool Accept(const std::vector<double>& y, const std::string& method, SteadyStateOutcome& outcome);
  void Finish(const std::vector<double>& y, SteadyStateOutcome& outcome);

  static int Function(N_Vector y, N_Vector f, void* self);
  static int Jacobian(N_Vector y, N_Vector f, SUNMatrix matrix, void* self, N_Vector, N_Vector);
  static int PreconditionerSetup(N_Vector y, N_Vector yScale, N_Vector f, N_Vector fScale, void* self);
  static int PreconditionerSolve(N_Vector y, N_Vector yScale, N_Vector f, N_Vector fScale, N_Vector v, void* self);
  static int JacobianTimes(N_Vector v, N_Vector product, N_Vector y, sunbooleantype* newState, void* self);
  // Direct up to kSteadyDirectLimit independent metabolites, Krylov with
  // the unit blocks above unless a unit is too large for its dense block.
  LinearSolverKind ChooseSolver();
  bool SetUpLinearSolver(N_Vector state, SUNContext context, void* memory, MatrixPtr& matrix, SolverPtr& linear);
  // KINSOL's settings for one attempt from state: the resolution, the
  // iteration limit, a fresh Jacobian every iteration.
  bool ConfigureKinsol(void* memory, N_Vector state);
  static void KeepMessage(int code, const char* module, const char* function, char* message, void* self);

  const Model& model_;
  const SteadyStateSettings& settings_;
  ThreadPool& pool_;
  ReducedSteadySystem system_;
  std::vector<double> volumes_;
  std::unique_ptr<TwoLevelPreconditioner> preconditioner_;
  // M at the state of the last preconditioner setup.
  const SparseLinearisation* jacobian_ = nullptr;
  LinearSolverKind solver_ = LinearSolverKind::Direct;
  std::string solverMessage_;
};

bool SteadyStateSearch::Evaluate(const std::vector<double>& y, double& residual) {
  if (system_.Evaluate(y.data()) >= 0) return false;
  std::vector<double> derivatives(y.size());
  system_.Function(derivatives.data());
  residual = SteadyStateResidual(model_, derivatives);
  return true;
}

int SteadyStateSearch::Function(N_Vector y, N_Vector f, void* self) {
  auto& search = *static_cast<SteadyStateSearch*>(self);
  if (search.system_.Evaluate(N_VGetArrayPointer(y)) >= 0) return kRecoverable;
  search.system_.Function(N_VGetArrayPointer(f));
  return 0;
}

int SteadyStateSearch::Jacobian(N_Vector y, N_Vector, SUNMatrix matrix, void* self, N_Vector, N_Vector) {
  auto& search = *static_cast<SteadyStateSearch*>(self);
  if (search.system_.Evaluate(N_VGetArrayPointer(y)) >= 0) return kRecoverable;
  const SparseLinearisation& jacobian = search.system_.Jacobian();
  // The pattern follows from the structure alone, so it is the same at
  // every state; the solver may have compressed the matrix, so it is
  // written back each time.
  std::copy(jacobian.rowStart.begin(), jacobian.rowStart.end(), SUNSparseMatrix_IndexPointers(matrix));
  std::copy(jacobian.columns.begin(), jacobian.columns.end(), SUNSparseMatrix_IndexValues(matrix));
  std::copy(jacobian.values.begin(), jacobian.values.end(), SUNSparseMatrix_Data(matrix));
  return 0;
}

LinearSolverKind SteadyStateSearch::ChooseSolver() {
  const LinearSolverKind requested = settings_.integration.solver;
  if (requested == LinearSolverKind::Direct) return requested;
  if (requested == LinearSolverKind::Automatic && system_.Size() <= kSteadyDirectLimit) {
    return LinearSolverKind::Direct;
  }
  preconditioner_ = std::make_unique<TwoLevelPreconditioner>(model_, pool_);
  if (preconditioner_->LargestBlock() <= kLargestUnitBlock || requested == LinearSolverKind::Krylov) {
    return LinearSolverKind::Krylov;
  }
  preconditioner_.reset();
  return LinearSolverKind::Direct;
}

bool SteadyStateSearch::SetUpLinearSolver(N_Vector state, SUNContext context, void* memory, MatrixPtr& matrix,
                                          SolverPtr& linear) {
  solver_ = ChooseSolver();
  if (solver_ == LinearSolverKind::Krylov) {
    // KINSOL preconditions GMRES from the right.
    linear.reset(SUNLinSol_SPGMR(state, SUN_PREC_RIGHT, kKrylovDimension, context));
    return linear && SUNLinSol_SPGMRSetMaxRestarts(linear.get(), kKrylovRestarts) == 0 &&
           KINSetLinearSolver(memory, linear.get(), nullptr) == KINLS_SUCCESS &&
           KINSetPreconditioner(memory, PreconditionerSetup, PreconditionerSolve) == KINLS_SUCCESS &&
           KINSetJacTimesVecFn(memory, JacobianTimes) == KINLS_SUCCESS;
  }
  system_.Evaluate(N_VGetArrayPointer(state));
  const auto nonzeros = std::max<sunindextype>(1, static_cast<sunindextype>(system_.Jacobian().values.size()));
  const sunindextype size = system_.Size();
  matrix.reset(NewSparseMatrix(size, size, nonzeros, context));
  if (!matrix) return false;
  linear.reset(SUNLinSol_KLU(state, matrix.get(), context));
  return linear && KINSetLinearSolver(memory, linear.get(), matrix.get()) == KINLS_SUCCESS &&
         KINSetJacFn(memory, Jacobian) == KINLS_SUCCESS;
}

int SteadyStateSearch::PreconditionerSetup(N_Vector y, N_Vector, N_Vector, N_Vector, void* self) {
  auto& search = *static_cast<SteadyStateSearch*>(self);
  if (search.system_.Evaluate(N_VGetArrayPointer(y)) >= 0) return kRecoverable;
  search.jacobian_ = &search.system_.Jacobian();
  return search.preconditioner_->Setup(*search.jacobian_, search.solverMessage_) ? 0 : kRecoverable;
}

int SteadyStateSearch::JacobianTimes(N_Vector v, N_Vector product, N_Vector, sunbooleantype* newState, void* self) {
  // KINSOL sets the preconditioner up at every iteration (KINSetMaxSetupCalls
  // 1), before the first product at the new state, so M is the Jacobian
  // there: exact products instead of KINSOL's difference quotients, whose
  // error in the last digits of F stalls Newton near the resolution.
  auto& search = *static_cast<SteadyStateSearch*>(self);
  MultiplyJacobian(*search.jacobian_, N_VGetArrayPointer(v), N_VGetArrayPointer(product), search.pool_);
  *newState = SUNFALSE;
  return 0;
}

int SteadyStateSearch::PreconditionerSolve(N_Vector, N_Vector, N_Vector, N_Vector, N_Vector v, void* self) {
  return static_cast<SteadyStateSearch*>(self)->preconditioner_->Solve(N_VGetArrayPointer(v)) ? 0 : kRecoverable;
}

void SteadyStateSearch::KeepMessage(int code, const char*, const char*, char* message, void* self) {
  if (code < 0) static_cast<SteadyStateSearch*>(self)->solverMessage_ = message;
}

bool SteadyStateSearch::ConfigureKinsol(void* memory, N_Vector state) {
  return KINInit(memory, Function, state) == KIN_SUCCESS && KINSetUserData(memory, this) == KIN_SUCCESS &&
         KINSetErrHandlerFn(memory, KeepMessage, this) == KIN_SUCCESS &&
         KINSetFuncNormTol(memory, settings_.resolution) == KIN_SUCCESS &&
         KINSetScaledStepTol(memory, 1e-300) == KIN_SUCCESS &&
         KINSetNumMaxIters(memory, settings_.newtonLimit) == KIN_SUCCESS &&
         // A fresh Jacobian every iteration: Newton's method, not a chord
         // method.
         KINSetMaxSetupCalls(memory, 1) == KIN_SUCCESS;
}

bool SteadyStateSearch::Newton(std::vector<double>& y, SteadyStateOutcome& outcome) {
  const sunindextype size = static_cast<sunindextype>(y.size());
  SUNContext rawContext = nullptr;
  if (SUNContext_Create(nullptr, &rawContext) != 0) {
    outcome.failures.push_back("newton: the solver could not be set up");
    return false;
  }
  ContextPtr context(rawContext);
  VectorPtr state(NewPooledVector(size, rawContext, pool_));
  VectorPtr stateScale(NewPooledVector(size, rawContext, pool_));
  VectorPtr functionScale(NewPooledVector(size, rawContext, pool_));
  KinsolPtr kinsol(KINCreate(rawContext));
  if (!state || !stateScale || !functionScale || !kinsol) {
    outcome.failures.push_back("newton: the solver could not be set up (out of memory?)");
    return false;
  }
  std::copy(y.begin(), y.end(), N_VGetArrayPointer(state.get()));
  // The convergence test is KINSOL's max norm of fscale * F: with 1/V it is
  // the rate of change of concentration, SteadyStateResidual.
  double meanAmount = 0;
  for (const double amount : y) meanAmount += std::fabs(amount);
  meanAmount = y.empty() || meanAmount == 0 ? 1 : meanAmount / static_cast<double>(y.size());
  for (sunindextype i = 0; i < size; ++i) {
    N_VGetArrayPointer(functionScale.get())[i] = 1 / volumes_[i];
    N_VGetArrayPointer(stateScale.get())[i] = 1 / std::max(std::fabs(y[i]), meanAmount);
  }
  void* memory = kinsol.get();
  MatrixPtr matrix;
  SolverPtr linear;
  if (!ConfigureKinsol(memory, state.get()) || !SetUpLinearSolver(state.get(), rawContext, memory, matrix, linear)) {
    outcome.failures.push_back("newton: the solver could not be set up (out of memory?)");
    return false;
  }
  outcome.solver = solver_;
  const int flag = KINSol(memory, state.get(), KIN_LINESEARCH, stateScale.get(), functionScale.get());
  long iterations = 0;
  KINGetNumNonlinSolvIters(memory, &iterations);
  outcome.iterations = iterations;
  std::copy(N_VGetArrayPointer(state.get()), N_VGetArrayPointer(state.get()) + size, y.begin());
  double residual = 0;
  if (!Evaluate(y, residual)) {
    outcome.failures.push_back("newton: a rate is not finite at the state reached");
    return false;
  }
  outcome.residual = residual;
  if ((flag != KIN_SUCCESS && flag != KIN_INITIAL_GUESS_OK) || !(residual <= settings_.resolution)) {
    std::string reason = KINGetReturnFlagName(flag);
    if (!solverMessage_.empty()) reason += " (" + solverMessage_ + ")";
    outcome.failures.push_back(fmt::format("newton: no convergence after {} iterations, residual {:.3g}: {}",
                                           iterations, residual, reason));
    return false;
  }
  return true;
}

// Stops the integration at the first output time whose state is steady.
class SteadyObserver : public TimeCourseObserver {
 public:
  // system is the search's own, idle while the time course runs: a second
  // copy of the model's equations would double the memory of the largest.
  SteadyObserver(const Model& model, double resolution, ReducedSteadySystem& system)
      : model_(model), system_(system), resolution_(resolution), derivatives_(model.independentCount) {}

  bool Record(double time, const std::vector<double>& amounts) override {
    reached = time;
    // The reduced state: the time course keeps the totals to rounding, so
    // the dependent amounts follow from the independent ones.
    state.assign(amounts.begin(), amounts.begin() + model_.independentCount);
    if (system_.Evaluate(state.data()) >= 0) return true;
    system_.Function(derivatives_.data());
    residual = SteadyStateResidual(model_, derivatives_);
    steady = residual <= resolution_;
    return !steady;
  }

  std::vector<double> state;
  double reached = 0;
  double residual = 0;
  bool steady = false;

 private:
  const Model& model_;
  ReducedSteadySystem& system_;
  double resolution_;
  std::vector<double> derivatives_;
};

bool SteadyStateSearch::Integrate(std::vector<double>& y, SteadyStateOutcome& outcome, bool backwards) {
  // Output times a factor of ten apart from 0.001, so a state that settles
  // early is caught early.
  std::vector<double> times;
  for (double t = 1e-3; t < settings_.maxTime; t *= 10) times.push_back(t);
  times.push_back(settings_.maxTime);
  SteadyObserver observer(model_, settings_.resolution, system_);
  IntegrationSettings integration = settings_.integration;
  integration.backwards = backwards;
  const TimeCourseOutcome run = RunTimeCourse(model_, times, integration, observer);
  const char* method = backwards ? "backward integration" : "integration";
  outcome.iterations = run.internalSteps;
  outcome.solver = run.solver;
  if (!observer.state.empty()) y = observer.state;
  outcome.residual = observer.residual;
  if (observer.steady) return true;
  if (run.end == TimeCourseOutcome::End::Completed) {
    outcome.failures.push_back(fmt::format("{}: not steady by time {} (residual {:.3g})", method,
                                           settings_.maxTime, observer.residual));
  } else {
    outcome.failures.push_back(fmt::format("{}: stopped at time {}: {}", method, run.time,
                                           run.detail.empty() ? "a rate is not finite" : run.detail));
  }
  return false;
}

bool SteadyStateSearch::Accept(const std::vector<double>& y, const std::string& method,
                               SteadyStateOutcome& outcome) {
  system_.Evaluate(y.data());
  const int32_t negative = NegativeMetabolite(model_, system_.Amounts(), settings_.resolution);
  if (negative < 0) {
    outcome.method = method;
    return true;
  }
  outcome.failures.push_back(fmt::format("{}: the state reached has a negative concentration of {}", method,
                                         model_.metabolites[negative].name.view()));
  return false;
}

void SteadyStateSearch::Finish(const std::vector<double>& y, SteadyStateOutcome& outcome) {
  system_.Evaluate(y.data());
  outcome.amounts = system_.Amounts();
  outcome.rates = system_.Rates();
}

SteadyStateOutcome SteadyStateSearch::Run() {
  SteadyStateOutcome outcome;
  std::vector<double> initial(static_cast<std::size_t>(system_.Size()));
  system_.InitialState(initial.data());
  double residual = 0;
  if (!Evaluate(initial, residual)) {
    outcome.failures.push_back("a rate is not finite at the initial state");
    return outcome;
  }
  const SteadyStateStrategy strategy = settings_.strategy;
  std::vector<double> y = initial;
  if (strategy != SteadyStateStrategy::Integration) {
    outcome.found = Newton(y, outcome) && Accept(y, "newton", outcome);
    if (outcome.found || strategy == SteadyStateStrategy::Newton) {
      Finish(y, outcome);
      return outcome;
    }
  }
  for (const bool backwards : {false, true}) {
    if (backwards && !settings_.backIntegration) break;
    const std::string method = backwards ? "backward integration" : "integration";
    y = initial;
    if (Integrate(y, outcome, backwards)) {
      outcome.found = Accept(y, method, outcome);
    } else if (strategy == SteadyStateStrategy::NewtonThenIntegration) {
      outcome.found = Newton(y, outcome) && Accept(y, method + " and newton", outcome);
    }
    if (outcome.found) break;
  }
  Finish(y, outcome);
  return outcome;
}

}  // namespace

double SteadyStateResidual(const Model& model, const std::vector<double>& derivatives) {
  double residual = 0;
  for (int32_t p = 0; p < model.independentCount && p < static_cast<int32_t>(derivatives.size()); ++p) {
    const Metabolite& metabolite = model.metabolites[model.rowOrder[p]];
    residual = std::max(residual, std::fabs(derivatives[p]) / model.compartments[metabolite.compartment].volume);
  }
  return residual;
}

namespace {

SteadyStateOutcome Search(const Model& model, const SteadyStateSettings& settings) {
  if (const std::string rules = RulesOverTime(model); !rules.empty()) {
    SteadyStateOutcome outcome;
    outcome.failures.push_back("the search does not implement " + rules);
    return outcome;
  }
  if (model.stepCount <= 0) {
    SteadyStateOutcome outcome;
    outcome.found = true;
    outcome.method = "none";
    return outcome;
  }
  const int threads = settings.integration.threads > 0 ? settings.integration.threads
                                                        : ThreadsForModel(model.stepCount, model.metaboliteCount);
  try {
    ThreadPool pool(threads);
    SteadyStateSearch search(model, settings, pool);
    return search.Run();
  } catch (const std::system_error& error) {
    SteadyStateOutcome outcome;
    outcome.failures.push_back(std::string("the threads of the search could not be started: ") + error.what());
    return outcome;
  }
}

// The failure of a search, each method's reason on a line of its own.
Status SearchStatus(const SteadyStateOutcome& outcome) {
  if (outcome.found) return {};
  std::string message = "no steady state found:";
  for (const std::string& failure : outcome.failures) message += "\n  " + failure;
  return Status::Failure(std::move(message));
}

}  // namespace

SteadyStateOutcome FindSteadyState(const Model& model, const SteadyStateSettings& settings) {
  SteadyStateOutcome outcome = Search(model, settings);
  outcome.status = SearchStatus(outcome);
  return outcome;
}

}  // namespace plexa
