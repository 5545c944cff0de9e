/*
 * Integrates the internal amounts and the rate rule variables together with CVODE and hands the
 * state to an observer at each output time. RuleIntegration first resolves the rules' symbols to
 * slots of one table, values_; Run then sets up the solver, advances it one internal step at a
 * time and interpolates the outputs. RightHandSide and Record both go through Apply, which brings
 * the table and the amounts in system_ to the same time and state before they are read.
 */
#include "simulation/rule_time_course.h"

#include <cvode/cvode.h>
#include <nvector/nvector_serial.h>
#include <sunlinsol/sunlinsol_dense.h>
#include <sunmatrix/sunmatrix_dense.h>

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "model/model.h"
#include "model/rule_order.h"
#include "simulation/absolute_tolerances.h"
#include "simulation/model_quantity.h"
#include "simulation/reaction_system.h"
#include "simulation/sundials_handles.h"
#include "simulation/thread_pool.h"

namespace plexa {
namespace {

using End = TimeCourseOutcome::End;

// CVODE takes a positive return of the right-hand side as a failure it may retry with a smaller
// step; a negative one would end the integration.
constexpr int kRecoverable = 1;
// The dense Jacobian grows with the square of the state.
constexpr int32_t kLargestDenseState = 4000;

using Clock = std::chrono::steady_clock;

struct CvodeDeleter {
  void operator()(void* memory) const { CVodeFree(&memory); }
};

// One run of one model. The outcome and its step count accumulate in the object, so a second Run
// would go on from the first one's counts. After SetUp the object must not move, since CVODE holds
// its address as user data.
class RuleIntegration {
 public:
  RuleIntegration(const Model& model, const IntegrationSettings& settings, TimeCourseObserver& observer)
      : model_(model), settings_(settings), observer_(observer), pool_(1), system_(model, pool_),
        metabolites_(model.metaboliteCount), compartments_(model.compartmentCount), values_(SymbolValues(model)) {
    std::vector<char> read(metabolites_, 0);
    for (const Rule& rule : model.rules.rules) {
      std::vector<int32_t> slots;
      for (const Symbol& symbol : rule.math.Symbols()) {
        slots.push_back(Slot(symbol));
        if (symbol.kind == SymbolKind::Concentration) read[symbol.index] = 1;
      }
      slots_.push_back(std::move(slots));
    }
    for (int32_t m = 0; m < metabolites_; ++m) {
      if (read[m]) readMetabolites_.push_back(m);
    }
    assignments_ = DependencyOrder(model.rules, {RuleKind::Assignment});
    for (int32_t r = 0; r < static_cast<int32_t>(model.rules.rules.size()); ++r) {
      if (model.rules.rules[r].kind == RuleKind::Rate) rateRules_.push_back(r);
    }
    internal_ = system_.InternalCount();
  }

  TimeCourseOutcome Run(const std::vector<double>& times) {
    const auto started = Clock::now();
    outcome_.solver = LinearSolverKind::Direct;
    if (!assignments_.Exists()) return Stop(End::SolverFailed, 0, "the assignment rules read each other in a circle");
    const int32_t size = internal_ + static_cast<int32_t>(rateRules_.size());
    // At the limit the matrix alone takes 4000 * 4000 doubles, 128 MB.
    if (size > kLargestDenseState) {
      return Stop(End::SolverFailed, 0,
                  fmt::format("a model with rules integrates {} values, more than its dense solver's {}", size,
                              kLargestDenseState));
    }
    // The internal amounts come first, the rate rule variables after them: with 10 internal
    // metabolites, the rate rule at index 2 of rateRules_ has place 12.
    std::vector<double> initial(size);
    system_.InitialState(initial.data());
    for (std::size_t k = 0; k < rateRules_.size(); ++k) {
      initial[internal_ + k] = values_[Slot(model_.rules.rules[rateRules_[k]].variable)];
    }
    // With nothing to integrate CVODE is not created, and the loop below only applies the
    // assignment rules at each output time.
    if (size > 0 && !SetUp(initial)) return Stop(End::OutOfResources, 0, "the solver could not be set up");
    // This takes the last output time as the largest. CVODE then ends a step exactly there instead
    // of stepping beyond it.
    if (size > 0 && !times.empty()) CVodeSetStopTime(cvode_.get(), times.back());
    double reached = 0;
    for (const double time : times) {
      // The integration starts at 0 and does not go back, so an output at or before 0 gets the
      // initial state.
      if (size == 0 || time <= 0) {
        if (!Record(time, initial.data())) return Stop(End::RecordFailed, time);
        continue;
      }
      // One step may pass several outputs. If it goes from 2 to 5 and the outputs are 3 and 4, the
      // second skips this loop and is interpolated from the same step. This needs ascending times.
      while (reached < time) {
        if (outcome_.internalSteps >= settings_.maxSteps) return Stop(End::SolverFailed, reached, "the step limit was reached");
        const int flag = CVode(cvode_.get(), time, state_.get(), &reached, CV_ONE_STEP);
        if (flag < 0) {
          return Stop(End::SolverFailed, reached, fmt::format("{}: {}", CVodeGetReturnFlagName(flag), solverMessage_));
        }
        ++outcome_.internalSteps;
        observer_.Progress(reached);
        if (observer_.StopRequested()) return Stop(End::Interrupted, reached);
      }
      // CVodeGetDky covers only the last step taken. The loop stops at the first step that reaches
      // time, so time lies within that step.
      if (CVodeGetDky(cvode_.get(), time, 0, interpolated_.get()) != CV_SUCCESS) {
        return Stop(End::SolverFailed, reached, "no interpolated state at the output time");
      }
      if (!Record(time, N_VGetArrayPointer(interpolated_.get()))) return Stop(End::RecordFailed, time);
    }
    outcome_.time = times.empty() ? 0 : times.back();
    outcome_.runSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    return outcome_;
  }

 private:
  int32_t Slot(Symbol symbol) const { return SymbolSlot(model_, symbol); }

  double Volume(int32_t metabolite) const {
    return model_.compartments[model_.metabolites[metabolite].compartment].volume;
  }

  double Evaluate(int32_t rule) const {
    return static_cast<double>(model_.rules.rules[rule].math.Evaluate(values_.data(), slots_[rule].data()));
  }

  // Sets a rule's variable: its value, and a metabolite's amount.
  void Assign(Symbol variable, double value) {
    // Both copies must change: the rules read the concentration in values_, the rate laws the
    // amount in system_. A concentration of 2 in a volume of 3 is kept as 2 and as 6.
    values_[Slot(variable)] = value;
    if (variable.kind == SymbolKind::Concentration) {
      system_.SetAmount(AmountPosition(model_, variable.index), value * Volume(variable.index));
    }
  }

  // Steps 1 and 2 of the header's evaluation, at time t and state y.
  void Apply(double t, const double* y) {
    // The order matters: the internal amounts and the rate rule variables are set first, the
    // concentrations are refreshed from them, and only then do the assignment rules read the
    // table, each seeing the results of those before it.
    system_.SetState(y);
    for (std::size_t k = 0; k < rateRules_.size(); ++k) Assign(model_.rules.rules[rateRules_[k]].variable, y[internal_ + k]);
    const std::vector<double>& amounts = system_.Amounts();
    for (const int32_t m : readMetabolites_) values_[m] = amounts[AmountPosition(model_, m)] / Volume(m);
    values_.back() = t;
    for (const int32_t r : assignments_.order) Assign(model_.rules.rules[r].variable, Evaluate(r));
  }

  // CVODE's callback, with self the object given to CVodeSetUserData. The solver also calls it to
  // form the Jacobian by differences, so rateEvaluations includes those calls.
  static int RightHandSide(double t, N_Vector y, N_Vector ydot, void* self) {
    auto& run = *static_cast<RuleIntegration*>(self);
    const double* state = N_VGetArrayPointer(y);
    double* derivatives = N_VGetArrayPointer(ydot);
    run.Apply(t, state);
    ++run.outcome_.rateEvaluations;
    if (run.system_.ComputeRates() >= 0) return kRecoverable;
    run.system_.Derivatives(derivatives);
    for (std::size_t k = 0; k < run.rateRules_.size(); ++k) {
      const double rate = run.Evaluate(run.rateRules_[k]);
      if (!std::isfinite(rate)) return kRecoverable;
      derivatives[run.internal_ + k] = rate;
    }
    return 0;
  }

  // Keeps the solver's message for the outcome instead of letting it print.
  static void KeepSolverMessage(int code, const char*, const char*, char* message, void* self) {
    // Codes of zero and above are warnings, not failures.
    if (code >= 0) return;
    // Called from the solver's C code, which no exception may pass.
    try {
      static_cast<RuleIntegration*>(self)->solverMessage_ = message;
    } catch (const std::bad_alloc&) {
    }
  }

  bool SetUp(const std::vector<double>& initial) {
    SUNContext context = nullptr;
    if (SUNContext_Create(nullptr, &context) != 0) return false;
    context_.reset(context);
    const auto size = static_cast<sunindextype>(initial.size());
    state_.reset(N_VNew_Serial(size, context));
    interpolated_.reset(N_VNew_Serial(size, context));
    tolerances_.reset(N_VNew_Serial(size, context));
    matrix_.reset(SUNDenseMatrix(size, size, context));
    if (!state_ || !interpolated_ || !tolerances_ || !matrix_) return false;
    std::copy(initial.begin(), initial.end(), N_VGetArrayPointer(state_.get()));
    const std::vector<double> scaled =
        AbsoluteTolerances(model_, settings_.absoluteTolerance, settings_.scaleAbsoluteTolerance);
    double* atol = N_VGetArrayPointer(tolerances_.get());
    // The amounts take the tolerances computed per metabolite; the rate rule variables behind them
    // take the plain setting.
    for (sunindextype i = 0; i < size; ++i) {
      atol[i] = i < internal_ ? scaled[i] : settings_.absoluteTolerance;
    }
    linearSolver_.reset(SUNLinSol_Dense(state_.get(), matrix_.get(), context));
    cvode_.reset(CVodeCreate(CV_BDF, context));
    void* cvode = cvode_.get();
    // The chain fixes the order: CVodeInit must precede calls that need an initialised solver,
    // such as CVodeSVtolerances. A maximum of -1 lifts CVODE's own step limit, which leaves
    // settings_.maxSteps, checked in Run.
    return linearSolver_ && cvode != nullptr && CVodeInit(cvode, RightHandSide, 0.0, state_.get()) == CV_SUCCESS &&
           CVodeSetUserData(cvode, this) == CV_SUCCESS &&
           CVodeSetErrHandlerFn(cvode, KeepSolverMessage, this) == CV_SUCCESS &&
           CVodeSVtolerances(cvode, settings_.relativeTolerance, tolerances_.get()) == CV_SUCCESS &&
           CVodeSetMaxOrd(cvode, settings_.maxOrder) == CV_SUCCESS && CVodeSetMaxNumSteps(cvode, -1) == CV_SUCCESS &&
           CVodeSetLinearSolver(cvode, linearSolver_.get(), matrix_.get()) == CVLS_SUCCESS;
  }

  // Applies the rules again, because the solver's last evaluation need not have been at this time
  // and state.
  bool Record(double time, const double* y) {
    Apply(time, y);
    const std::vector<double>& amounts = system_.Amounts();
    const int32_t parameters = static_cast<int32_t>(model_.rules.parameters.size());
    recorded_.assign(amounts.begin(), amounts.end());
    // Parameters lie behind metabolites and compartments: with 5 and 2 of those, parameter 0 is in
    // slot 7.
    for (int32_t p = 0; p < parameters; ++p) recorded_.push_back(values_[metabolites_ + compartments_ + p]);
    return observer_.Record(time, recorded_);
  }

  TimeCourseOutcome Stop(End end, double time, std::string detail = {}) {
    outcome_.end = end;
    outcome_.time = time;
    outcome_.detail = std::move(detail);
    return outcome_;
  }

  // The model, settings and observer are only referenced and must outlive the object.
  const Model& model_;
  const IntegrationSettings& settings_;
  TimeCourseObserver& observer_;
  ThreadPool pool_;
  ReactionSystem system_;
  const int32_t metabolites_;
  const int32_t compartments_;
  int32_t internal_ = 0;
  // Every metabolite's concentration, every compartment's volume, every
  // parameter's value, then the time: what the rules read.
  std::vector<double> values_;
  // Per rule, the slot of each of its symbols.
  std::vector<std::vector<int32_t>> slots_;
  // The metabolites whose concentrations the rules read, the only ones
  // each evaluation refreshes.
  std::vector<int32_t> readMetabolites_;
  // The amounts, then every parameter's value: the state handed over.
  std::vector<double> recorded_;
  RuleOrder assignments_;
  std::vector<int32_t> rateRules_;
  TimeCourseOutcome outcome_;
  std::string solverMessage_;
  // Members are destroyed in reverse order: cvode_ goes first, then the linear solver, matrix and
  // vectors it uses, and last the context they were created in.
  ContextPtr context_;
  VectorPtr state_;
  VectorPtr interpolated_;
  VectorPtr tolerances_;
  MatrixPtr matrix_;
  SolverPtr linearSolver_;
  std::unique_ptr<void, CvodeDeleter> cvode_;
};

}  // namespace

TimeCourseOutcome RunRuleTimeCourse(const Model& model, const std::vector<double>& times,
                                    const IntegrationSettings& settings, TimeCourseObserver& observer) {
  RuleIntegration integration(model, settings, observer);
  return integration.Run(times);
}

}  // namespace plexa
