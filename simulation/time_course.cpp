#include "simulation/time_course.h"

#include <cvode/cvode.h>
#include <nvector/nvector_serial.h>
#include <sundials/sundials_context.h>
#include <sunlinsol/sunlinsol_klu.h>
#include <sunlinsol/sunlinsol_spgmr.h>
#include <sunmatrix/sunmatrix_sparse.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <system_error>

#include "model/model.h"
#include "simulation/absolute_tolerances.h"
#include "simulation/pooled_vector.h"
#include "simulation/reaction_system.h"
#include "simulation/rule_time_course.h"
#include "simulation/sparse_jacobian.h"
#include "simulation/sundials_handles.h"
#include "simulation/thread_pool.h"
#include "simulation/unit_block_preconditioner.h"
#include "simulation/usable_threads.h"

namespace plexa {
namespace {

using End = TimeCourseOutcome::End;

// Return values of the callbacks: CVODE retries with a smaller step after a
// positive one and gives up after a negative one.
constexpr int kRecoverable = 1;
constexpr int kUnrecoverable = -1;

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// After this many internal steps in a row that each met a rate that is not
// finite, the run stops. The solver recovers from such a rate by shortening
// the step, so a state whose rates are about to become NaN for good (a
// square root of an amount running out) would otherwise be approached by
// ever shorter steps without end.
constexpr int kStepsWithRatesNotFinite = 5;

struct CvodeDeleter {
  void operator()(void* memory) const { CVodeFree(&memory); }
};

using CvodePtr = std::unique_ptr<void, CvodeDeleter>;

// One integration: the system, the solver's objects and what the callbacks
// found.
class Integration {
 public:
  Integration(const Model& model, const IntegrationSettings& settings, TimeCourseObserver& observer, ThreadPool& pool)
      : system_(model, pool),
        settings_(settings),
        observer_(observer),
        pool_(pool),
        absoluteTolerances_(AbsoluteTolerances(model, settings.absoluteTolerance, settings.scaleAbsoluteTolerance)) {}

  TimeCourseOutcome Run(const std::vector<double>& times);

 private:
  TimeCourseOutcome RunSteps(const std::vector<double>& times);
  static int RightHandSide(double t, N_Vector y, N_Vector dydt, void* self);
  static void KeepSolverMessage(int code, const char* module, const char* function, char* message, void* self);
  static int DirectJacobian(double t, N_Vector y, N_Vector fy, SUNMatrix jacobian, void* self, N_Vector,
                            N_Vector, N_Vector);
  static int PreconditionerSetup(double t, N_Vector y, N_Vector fy, int jacobianOk, int* jacobianCurrent,
                                 double gamma, void* self);
  static int PreconditionerSolve(double t, N_Vector y, N_Vector fy, N_Vector r, N_Vector z, double gamma,
                                 double delta, int side, void* self);

  // Direct or Krylov, as asked for or by the model's size; the Krylov
  // solver's preconditioner is made here, as its blocks decide.
  LinearSolverKind ChooseSolver();
  bool SetUp(LinearSolverKind solver);
  // Rates at y into the system; false when one is not finite.
  bool EvaluateRates(double t, const double* y);
  // The same with the rates' derivatives, in one pass.
  bool EvaluateRatesAndDerivatives(double t, const double* y);
  // Either of the two: compute() fills the system at y and returns the
  // first step whose rate is not finite, or -1.
  template <typename Compute>
  bool Evaluate(double t, const double* y, Compute compute);
  bool RecordAt(double time, N_Vector y);
  // Hands the current amounts to the observer, noting the most negative.
  bool Record(double time);
  // Runs a callback's body; memory that runs out ends the run.
  template <typename Body>
  int Guarded(Body body);
  // The outcome of a run that ends early.
  TimeCourseOutcome Stop(End end, double time, std::string detail = {});
  // The outcome after the solver returned a failure flag.
  TimeCourseOutcome Failure(int flag, double time);

  ReactionSystem system_;
  const IntegrationSettings& settings_;
  TimeCourseObserver& observer_;
  ThreadPool& pool_;
  std::vector<double> absoluteTolerances_;
  TimeCourseOutcome outcome_;
  ContextPtr context_;
  VectorPtr state_;
  VectorPtr interpolated_;
  // The error weights, for a preconditioner that keeps relations across
  // units; none otherwise.
  VectorPtr errorWeights_;
  MatrixPtr matrix_;
  SolverPtr linearSolver_;
  CvodePtr cvode_;
  std::unique_ptr<SparseJacobian> jacobian_;
  std::unique_ptr<UnitBlockPreconditioner> preconditioner_;
  bool interrupted_ = false;
  bool outOfMemory_ = false;
  // The last step whose rate was not finite, and when; how often that
  // happened.
  int32_t badStep_ = -1;
  double badTime_ = 0;
  int64_t notFiniteEvents_ = 0;
  // The text of the solver's last error.
  std::string solverMessage_;
};

LinearSolverKind Integration::ChooseSolver() {
  const LinearSolverKind requested = settings_.solver;
  if (requested == LinearSolverKind::Direct) return requested;
  if (requested == LinearSolverKind::Automatic && system_.IndependentCount() <= kDirectSolverLimit) {
    return LinearSolverKind::Direct;
  }
  preconditioner_ = std::make_unique<UnitBlockPreconditioner>(system_);
  const bool fits = preconditioner_->LargestBlock() <= kLargestUnitBlock &&
                    preconditioner_->SpanningRelationCount() <= kMostSpanningRelations;
  if (fits || requested == LinearSolverKind::Krylov) {
    return LinearSolverKind::Krylov;
  }
  preconditioner_.reset();
  return LinearSolverKind::Direct;
}

bool Integration::SetUp(LinearSolverKind solver) {
  SUNContext context = nullptr;
  if (SUNContext_Create(nullptr, &context) != 0) return false;
  context_.reset(context);
  const sunindextype size = system_.InternalCount();
  state_.reset(NewPooledVector(size, context, pool_));
  interpolated_.reset(NewPooledVector(size, context, pool_));
  VectorPtr absoluteTolerance(NewPooledVector(size, context, pool_));
  if (!state_ || !interpolated_ || !absoluteTolerance) return false;
  std::copy(absoluteTolerances_.begin(), absoluteTolerances_.end(), N_VGetArrayPointer(absoluteTolerance.get()));
  cvode_.reset(CVodeCreate(CV_BDF, context));
  if (!cvode_) return false;
  system_.InitialState(N_VGetArrayPointer(state_.get()));
  void* cvode = cvode_.get();
  if (CVodeInit(cvode, RightHandSide, 0.0, state_.get()) != CV_SUCCESS) return false;
  if (CVodeSetUserData(cvode, this) != CV_SUCCESS) return false;
  // The solver's own messages would go to standard error; the outcome
  // reports a failure instead, and warnings are not the user's business.
  if (CVodeSetErrHandlerFn(cvode, KeepSolverMessage, this) != CV_SUCCESS) return false;
  // The solver keeps a copy of its own.
  if (CVodeSVtolerances(cvode, settings_.relativeTolerance, absoluteTolerance.get()) != CV_SUCCESS) return false;
  if (CVodeSetMaxOrd(cvode, settings_.maxOrder) != CV_SUCCESS) return false;
  // The step limit is counted over the whole run (see Run).
  if (CVodeSetMaxNumSteps(cvode, -1) != CV_SUCCESS) return false;
  outcome_.solver = solver;
  if (solver == LinearSolverKind::Krylov) {
    if (preconditioner_->SpanningRelationCount() > 0) {
      errorWeights_.reset(NewPooledVector(size, context, pool_));
      if (!errorWeights_) return false;
    }
    linearSolver_.reset(SUNLinSol_SPGMR(state_.get(), SUN_PREC_LEFT, 0, context));
    if (!linearSolver_) return false;
    if (CVodeSetLinearSolver(cvode, linearSolver_.get(), nullptr) != CVLS_SUCCESS) return false;
    return CVodeSetPreconditioner(cvode, PreconditionerSetup, PreconditionerSolve) == CVLS_SUCCESS;
  }
  jacobian_ = std::make_unique<SparseJacobian>(system_);
  matrix_.reset(NewSparseMatrix(size, size, jacobian_->NonzeroCount(), context));
  if (!matrix_) return false;
  std::copy(jacobian_->RowStart().begin(), jacobian_->RowStart().end(), SUNSparseMatrix_IndexPointers(matrix_.get()));
  std::copy(jacobian_->Columns().begin(), jacobian_->Columns().end(), SUNSparseMatrix_IndexValues(matrix_.get()));
  linearSolver_.reset(SUNLinSol_KLU(state_.get(), matrix_.get(), context));
  if (!linearSolver_) return false;
  if (CVodeSetLinearSolver(cvode, linearSolver_.get(), matrix_.get()) != CVLS_SUCCESS) return false;
  return CVodeSetJacFn(cvode, DirectJacobian) == CVLS_SUCCESS;
}

void Integration::KeepSolverMessage(int code, const char*, const char*, char* message, void* self) {
  if (code >= 0) return;
  auto& run = *static_cast<Integration*>(self);
  // Called from the solver's C code, which no exception may pass.
  try {
    run.solverMessage_ = message;
  } catch (const std::bad_alloc&) {
    run.outOfMemory_ = true;
  }
}

bool Integration::EvaluateRates(double t, const double* y) {
  return Evaluate(t, y, [&] { return system_.ComputeRates(); });
}

bool Integration::EvaluateRatesAndDerivatives(double t, const double* y) {
  ++outcome_.jacobianEvaluations;
  return Evaluate(t, y, [&] { return system_.ComputeRatesAndDerivatives(); });
}

template <typename Compute>
bool Integration::Evaluate(double t, const double* y, Compute compute) {
  const Clock::time_point start = Clock::now();
  system_.SetState(y);
  ++outcome_.rateEvaluations;
  const int32_t bad = compute();
  outcome_.rateSeconds += SecondsSince(start);
  if (bad < 0) return true;
  badStep_ = bad;
  badTime_ = t;
  ++notFiniteEvents_;
  return false;
}

template <typename Body>
int Integration::Guarded(Body body) {
  // An exception must not pass through the solver's C code.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
    return kUnrecoverable;
  }
}

int Integration::RightHandSide(double t, N_Vector y, N_Vector dydt, void* self) {
  auto& run = *static_cast<Integration*>(self);
  if (run.observer_.StopRequested()) {
    run.interrupted_ = true;
    return kUnrecoverable;
  }
  return run.Guarded([&] {
    // A rate that is not finite may come from a trial state of too long a
    // step; a shorter one may avoid it (see kStepsWithRatesNotFinite).
    if (!run.EvaluateRates(t, N_VGetArrayPointer(y))) return kRecoverable;
    const Clock::time_point start = Clock::now();
    run.system_.Derivatives(N_VGetArrayPointer(dydt));
    if (run.settings_.backwards) N_VScale(-1.0, dydt, dydt);
    run.outcome_.rateSeconds += SecondsSince(start);
    return 0;
  });
}

int Integration::DirectJacobian(double t, N_Vector y, N_Vector, SUNMatrix jacobian, void* self, N_Vector, N_Vector,
                                N_Vector) {
  auto& run = *static_cast<Integration*>(self);
  return run.Guarded([&] {
    if (!run.EvaluateRatesAndDerivatives(t, N_VGetArrayPointer(y))) return kRecoverable;
    // The solver may have compressed the matrix; the pattern is fixed, so it
    // is written back each time.
    std::copy(run.jacobian_->RowStart().begin(), run.jacobian_->RowStart().end(),
              SUNSparseMatrix_IndexPointers(jacobian));
    std::copy(run.jacobian_->Columns().begin(), run.jacobian_->Columns().end(),
              SUNSparseMatrix_IndexValues(jacobian));
    run.jacobian_->Fill(SUNSparseMatrix_Data(jacobian));
    if (run.settings_.backwards) {
      double* values = SUNSparseMatrix_Data(jacobian);
      for (int64_t e = 0; e < run.jacobian_->NonzeroCount(); ++e) values[e] = -values[e];
    }
    return 0;
  });
}

int Integration::PreconditionerSetup(double t, N_Vector y, N_Vector, int jacobianOk, int* jacobianCurrent,
                                     double gamma, void* self) {
  auto& run = *static_cast<Integration*>(self);
  return run.Guarded([&] {
    if (!jacobianOk && !run.EvaluateRatesAndDerivatives(t, N_VGetArrayPointer(y))) return kRecoverable;
    *jacobianCurrent = !jacobianOk;
    const double* weights = nullptr;
    if (run.errorWeights_) {
      if (CVodeGetErrWeights(run.cvode_.get(), run.errorWeights_.get()) != CV_SUCCESS) return kUnrecoverable;
      weights = N_VGetArrayPointer(run.errorWeights_.get());
    }
    // The reversed flow's Jacobian is -J: I - gamma (-J_B) = I + gamma J_B.
    const double signedGamma = run.settings_.backwards ? -gamma : gamma;
    return run.preconditioner_->Setup(signedGamma, weights) ? 0 : kRecoverable;
  });
}

int Integration::PreconditionerSolve(double, N_Vector, N_Vector, N_Vector r, N_Vector z, double, double, int,
                                     void* self) {
  auto& run = *static_cast<Integration*>(self);
  return run.Guarded([&] {
    run.preconditioner_->Solve(N_VGetArrayPointer(r), N_VGetArrayPointer(z));
    return 0;
  });
}

bool Integration::RecordAt(double time, N_Vector y) {
  system_.SetState(N_VGetArrayPointer(y));
  return Record(time);
}

bool Integration::Record(double time) {
  const std::vector<double>& amounts = system_.Amounts();
  double worst = outcome_.negativePosition < 0
                     ? -1
                     : outcome_.negativeAmount / absoluteTolerances_[outcome_.negativePosition];
  for (int32_t p = 0; p < system_.InternalCount(); ++p) {
    const double multiple = amounts[p] / absoluteTolerances_[p];
    if (!(multiple < -1) || !(multiple < worst)) continue;
    worst = multiple;
    outcome_.negativePosition = p;
    outcome_.negativeTime = time;
    outcome_.negativeAmount = amounts[p];
  }
  return observer_.Record(time, amounts);
}

TimeCourseOutcome Integration::Stop(End end, double time, std::string detail) {
  outcome_.end = end;
  outcome_.time = time;
  outcome_.detail = std::move(detail);
  if (end == End::RateNotFinite) {
    outcome_.step = badStep_;
    outcome_.time = badTime_;
  }
  return outcome_;
}

TimeCourseOutcome Integration::Failure(int flag, double time) {
  if (interrupted_) return Stop(End::Interrupted, time);
  if (outOfMemory_ || flag == CV_MEM_FAIL) return Stop(End::OutOfResources, time, "out of memory");
  const bool fromRates = flag == CV_RHSFUNC_FAIL || flag == CV_FIRST_RHSFUNC_ERR || flag == CV_REPTD_RHSFUNC_ERR ||
                         flag == CV_UNREC_RHSFUNC_ERR || flag == CV_LSETUP_FAIL || flag == CV_CONV_FAILURE;
  if (badStep_ >= 0 && fromRates) return Stop(End::RateNotFinite, time);
  std::string detail = CVodeGetReturnFlagName(flag);
  if (!solverMessage_.empty()) detail += " (" + solverMessage_ + ")";
  return Stop(End::SolverFailed, time, std::move(detail));
}

TimeCourseOutcome Integration::Run(const std::vector<double>& times) {
  const Clock::time_point start = Clock::now();
  TimeCourseOutcome outcome = RunSteps(times);
  outcome.runSeconds = SecondsSince(start);
  long iterations = 0;
  if (cvode_ && CVodeGetNumLinIters(cvode_.get(), &iterations) == CV_SUCCESS) outcome.linearIterations = iterations;
  return outcome;
}

TimeCourseOutcome Integration::RunSteps(const std::vector<double>& times) {
  outcome_.solver = ChooseSolver();
  // The initial state must have finite rates before anything is integrated.
  std::vector<double> initial(system_.InternalCount());
  system_.InitialState(initial.data());
  if (!EvaluateRates(0, initial.data())) return Stop(End::RateNotFinite, 0);
  const bool nothingToIntegrate = system_.InternalCount() == 0;
  if (!nothingToIntegrate && outcome_.solver == LinearSolverKind::Krylov) {
    if (preconditioner_->LargestBlock() > kLargestUnitBlock) {
      return Stop(End::SolverFailed, 0,
                  fmt::format("a unit holds {} internal metabolites, more than the Krylov solver's {}",
                              preconditioner_->LargestBlock(), kLargestUnitBlock));
    }
    if (preconditioner_->SpanningRelationCount() > kMostSpanningRelations) {
      return Stop(End::SolverFailed, 0,
                  fmt::format("{} conservation relations span several units, more than the Krylov solver's {}",
                              preconditioner_->SpanningRelationCount(), kMostSpanningRelations));
    }
  }
  if (!nothingToIntegrate && !SetUp(outcome_.solver)) {
    return Stop(End::OutOfResources, 0, "out of memory while the solver was set up");
  }
  if (!nothingToIntegrate && !times.empty()) CVodeSetStopTime(cvode_.get(), times.back());
  double reached = 0;
  int stepsMeetingNotFinite = 0;
  for (const double time : times) {
    if (nothingToIntegrate || time <= 0) {
      if (!Record(time)) return Stop(End::RecordFailed, time);
      continue;
    }
    while (reached < time) {
      if (outcome_.internalSteps >= settings_.maxSteps) {
        return Stop(End::SolverFailed, reached, "the step limit was reached");
      }
      const int64_t eventsBefore = notFiniteEvents_;
      const int flag = CVode(cvode_.get(), time, state_.get(), &reached, CV_ONE_STEP);
      if (flag < 0) return Failure(flag, reached);
      ++outcome_.internalSteps;
      stepsMeetingNotFinite = notFiniteEvents_ > eventsBefore ? stepsMeetingNotFinite + 1 : 0;
      if (stepsMeetingNotFinite >= kStepsWithRatesNotFinite) return Stop(End::RateNotFinite, reached);
      observer_.Progress(reached);
      if (observer_.StopRequested()) return Stop(End::Interrupted, reached);
    }
    if (CVodeGetDky(cvode_.get(), time, 0, interpolated_.get()) != CV_SUCCESS) {
      return Stop(End::SolverFailed, reached, "no interpolated state at the output time");
    }
    if (!RecordAt(time, interpolated_.get())) return Stop(End::RecordFailed, time);
    // A long step can pass many output times without a step in between.
    if (observer_.StopRequested()) return Stop(End::Interrupted, time);
  }
  outcome_.time = times.empty() ? 0 : times.back();
  return outcome_;
}

TimeCourseOutcome Integrate(const Model& model, const std::vector<double>& times, const IntegrationSettings& settings,
                            TimeCourseObserver& observer) {
  // Without steps the model was never analysed, and only the rule course
  // hands over amounts without positions (by metabolite).
  if (model.stepCount <= 0 && !model.rules.ActOverTime()) {
    TimeCourseOutcome outcome;
    outcome.end = End::SolverFailed;
    outcome.detail = "the model has no steps";
    return outcome;
  }
  TimeCourseOutcome outcome;
  try {
    if (model.rules.ActOverTime()) return RunRuleTimeCourse(model, times, settings, observer);
    ThreadPool pool(settings.threads > 0 ? settings.threads : ThreadsForModel(model.stepCount, model.metaboliteCount));
    Integration integration(model, settings, observer, pool);
    observer.ModelMatricesCopied();
    return integration.Run(times);
  } catch (const std::bad_alloc&) {
    outcome.detail = "out of memory";
  } catch (const std::system_error& error) {
    outcome.detail = fmt::format("a thread could not be started ({})", error.code().message());
  }
  outcome.end = End::OutOfResources;
  return outcome;
}

}  // namespace

TimeCourseOutcome RunTimeCourse(const Model& model, const std::vector<double>& times,
                                const IntegrationSettings& settings, TimeCourseObserver& observer) {
  TimeCourseOutcome outcome = Integrate(model, times, settings, observer);
  outcome.status = TimeCourseStatus(outcome, model);
  return outcome;
}

}  // namespace plexa
