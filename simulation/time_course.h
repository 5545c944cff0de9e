#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/status.h"

namespace plexa {

class Model;

// How the Newton iteration of the BDF method solves its linear systems.
enum class LinearSolverKind {
  // Direct up to kDirectSolverLimit independent metabolites, Krylov above.
  Automatic,
  // Sparse LU (KLU) of the Jacobian.
  Direct,
  // GMRES, preconditioned with the block-diagonal Jacobian of the units.
  Krylov,
};

// Up to this many independent metabolites the automatic choice takes the
// sparse direct solver, above it GMRES with the unit blocks. (Chosen when a
// dependent metabolite's relation put a dense row into the factors; with
// every amount integrated GMRES is faster from about 2048 on the grids
// measured, but the choice decides the last digits of a result, so it is
// kept.) A model whose units hold more internal metabolites than
// kLargestUnitBlock (their blocks are dense), or with more conservation
// relations across units than kMostSpanningRelations (each costs the
// preconditioner a pass over its terms per solve, and their products one
// per pair), stays with the direct solver whatever its size, and is refused
// by the Krylov solver. An extended model has at most one relation across
// units per moiety of its base model.
inline constexpr int32_t kDirectSolverLimit = 8192;
inline constexpr int32_t kLargestUnitBlock = 200;
inline constexpr int32_t kMostSpanningRelations = 32;

struct IntegrationSettings {
  double relativeTolerance = 1e-6;
  double absoluteTolerance = 1e-12;
  // Whether absoluteTolerance is scaled to each metabolite by the model's
  // volumes and concentrations (AbsoluteTolerances), or applies to every
  // amount as it is.
  bool scaleAbsoluteTolerance = true;
  // The threads of the run; 0 takes UsableThreads(). The result does not
  // depend on it.
  int32_t threads = 0;
  int32_t maxOrder = 5;
  // The most internal steps of the whole run; more is a solver failure.
  int64_t maxSteps = 1000000;
  LinearSolverKind solver = LinearSolverKind::Automatic;
  // Integrates the reversed flow dy/dt = -f(y) instead: its stable states
  // are the sources of the model (states unstable in every direction), which
  // a steady state's search reaches this way. Times still run forward.
  bool backwards = false;
};

// Receives the time course as it is computed.
class TimeCourseObserver {
 public:
  virtual ~TimeCourseObserver() = default;
  // The state at one requested time: the amount of every metabolite,
  // indexed by analysis position (rowPosition), and after them, in a run of
  // a model with assignment or rate rules, the value of every parameter of
  // Model::rules. Returning false ends the run (RecordFailed).
  virtual bool Record(double time, const std::vector<double>& amounts) = 0;
  // The time the integration has reached, after every internal step.
  virtual void Progress(double /*time*/) {}
  // Polled during the integration; true ends the run (Interrupted).
  virtual bool StopRequested() { return false; }
  // Called once, before the first state is recorded, when the run holds
  // its own copies of the model's stoichiometry and conservation matrix and
  // reads neither again: an owner of the model that will not read them
  // either may release them for the rest of the run.
  virtual void ModelMatricesCopied() {}
};

struct TimeCourseOutcome {
  // How the run ended.
  enum class End { Completed, RateNotFinite, SolverFailed, Interrupted, RecordFailed, OutOfResources };
  End end = End::Completed;
  // Success when it completed; else TimeCourseStatus's words for the end.
  Status status;
  // The time the integration had reached when it ended.
  double time = 0;
  // RateNotFinite: the step whose rate was NaN or infinite.
  int32_t step = -1;
  // SolverFailed: what the solver reported; OutOfResources: what ran out.
  // The status ends with it; a steady state's search words it its own way.
  std::string detail;
  // The most negative amount handed to the observer, in multiples of its
  // absolute tolerance, when one fell below minus that tolerance: the
  // metabolite's analysis position (-1 when none did), the time and the
  // amount.
  int32_t negativePosition = -1;
  double negativeTime = 0;
  double negativeAmount = 0;
  LinearSolverKind solver = LinearSolverKind::Direct;
  int64_t internalSteps = 0;
  // Evaluations of every step's rate: the right-hand side, and the base
  // point of each Jacobian.
  int64_t rateEvaluations = 0;
  int64_t jacobianEvaluations = 0;
  int64_t linearIterations = 0;
  // Wall time spent evaluating rates and derivatives, and in the whole run.
  double rateSeconds = 0;
  double runSeconds = 0;
};

// Integrates the rate equations of model (analysed; a model without steps
// is refused as a solver failure) with the
// BDF method and Newton iteration from time 0 through each of times
// (ascending, none negative), and hands the state at each to the observer;
// a time of 0 gets the initial state. The state between output times is
// interpolated by the method's own polynomial, and the integration never
// steps past the last time. A model with assignment or rate rules runs
// through RunRuleTimeCourse (rule_time_course.h). Memory that runs out or a thread that cannot
// start ends the run as OutOfResources, never as a crash.
TimeCourseOutcome RunTimeCourse(const Model& model, const std::vector<double>& times,
                                 const IntegrationSettings& settings, TimeCourseObserver& observer);

// Why a time course ended early, in words that name the step, the time and
// the cause; success for one that completed.
Status TimeCourseStatus(const TimeCourseOutcome& outcome, const Model& model);

}  // namespace plexa
