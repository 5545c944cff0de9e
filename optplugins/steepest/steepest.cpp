// steepest: the steepest-descent plug-in.
//
// Each iteration estimates the gradient by forward differences, walks along
// the negative gradient d in steps of a tenth of t_max, the step length at
// which the first parameter reaches its bound, and as soon as the objective
// rises searches the last step interval with BrentLineMinimise. The run
// returns 0 as soon as one trial changes the objective by less than
// "Tolerance" against the start of its iteration, and 2 after "Max. Iter."
// iterations.

#include <cmath>

#include "optdll.h"
#include "optplugins/common/array_allocator.h"
#include "optplugins/common/bounds.h"
#include "optplugins/common/evaluate_at.h"
#include "optplugins/common/forward_difference.h"
#include "optplugins/common/method.h"
#include "optplugins/common/method_parameters.h"
#include "optplugins/common/plugin_state.h"
#include "optplugins/steepest/brent_line_minimise.h"

namespace plexa::optplugin {
namespace {

constexpr const char* kParameterNames[] = {"Max. Iter.", "Tolerance"};
// Stands in for a missing bound along d: far, but t_max stays finite.
constexpr double kFarBound = 1.7976931348623158e307;

struct SteepestState {
  int maxIterations = 0;
  double tolerance = 0.0;
  std::vector<double> direction;
};

SteepestState& Steepest() {
  static SteepestState state;
  return state;
}

// d = -gradient by forward differences at the host's current values.
void ComputeDescentDirection(ObjectiveFunction objective) {
  const PluginState& state = State();
  std::vector<double>& d = Steepest().direction;
  const double reference = objective();
  for (int i = 0; i < state.RunParameterCount(); ++i) {
    const PerturbedParameter perturbed(state.Parameter(i));
    d[i] = perturbed.perturbation().Quotient(reference - objective());
  }
}

// The step length along d at which the first parameter reaches its bound.
// Components within the machine epsilon are set to 0 and play no part.
double MaximalStep() {
  const PluginState& state = State();
  std::vector<double>& d = Steepest().direction;
  double tMax = kNoBound;
  for (int i = 0; i < state.RunParameterCount(); ++i) {
    if (!(std::fabs(d[i]) > kEpsilon)) {
      d[i] = 0.0;
      continue;
    }
    const OptParamRecord& record = state.Parameter(i);
    double bound = d[i] * kFarBound;
    if (d[i] > 0.0 && HasBound(record.upperKind)) bound = UpperBound(record);
    if (d[i] <= 0.0 && HasBound(record.lowerKind)) bound = LowerBound(record);
    const double t = (bound - state.result[i]) / d[i];
    if (t < tMax) tMax = t;
  }
  return tMax;
}

// The objective at x + alpha d, unclamped.
double LineFunction(double alpha, ObjectiveFunction objective) {
  const PluginState& state = State();
  const std::vector<double>& d = Steepest().direction;
  for (int i = 0; i < state.RunParameterCount(); ++i) *state.Parameter(i).valueRef = d[i] * alpha + state.result[i];
  return objective();
}

}  // namespace

const MethodInfo kMethodInfo = {"Steepest descent", 100301, kParameterNames, 1, 0};

void ResetMethod() {
  Steepest().maxIterations = 50;
  Steepest().tolerance = 0.001;
}

void SetMethodParameter(int index, double value) {
  if (index == 0) SetIterationLimit(Steepest().maxIterations, value);
  if (index == 1) SetPositive(Steepest().tolerance, value);
}

void FreeWorkArrays() { Free(Steepest().direction); }

namespace {

int RunSteepestDescent(ObjectiveFunction objective) {
  PluginState& state = State();
  const SteepestState& method = Steepest();
  const double tolerance = method.tolerance;
  std::vector<double>& x = state.result;

  ReadPoint(x);
  double& fBest = state.resultObjective;
  fBest = objective();
  state.trace.Start();
  if (method.maxIterations <= 0) return 2;

  const auto line = [objective](double alpha) { return LineFunction(alpha, objective); };
  for (int iteration = 0; iteration < method.maxIterations; ++iteration) {
    ComputeDescentDirection(objective);
    const double tMax = MaximalStep();

    double alpha = 0.0;
    double fCur = fBest;
    bool done = false;
    for (int trial = 0; !done && trial < 9; ++trial) {
      const double alphaPrev = alpha;
      const double fPrev = fCur;
      alpha += 0.1 * tMax;
      fCur = line(alpha);
      if (fCur > fPrev) {
        const LineMinimum minimum = BrentLineMinimise(alphaPrev, alpha, line, tolerance, 5);
        if (minimum.outcome == LineOutcome::Converged || minimum.outcome == LineOutcome::RoundLimitReached) {
          alpha = minimum.alpha;
        }
        fCur = line(alpha);
        done = true;
      }
      // A difference that is not a number counts as converged.
      if (!(std::fabs(fCur - fBest) >= tolerance)) {
        fBest = fCur;
        ReadPoint(x);
        return 0;
      }
    }
    // The point reached is kept even when it is worse than the last one.
    fBest = fCur;
    ReadPoint(x);
    state.ReportProgress(fBest);
    state.trace.WriteLine(static_cast<unsigned>(iteration), {fBest}, x);
  }
  return 2;
}

}  // namespace
}  // namespace plexa::optplugin

using namespace plexa::optplugin;

extern "C" {

int OptDLLCreateArrays(int n, int constraintCount) {
  ArrayAllocator allocator = StartCreateArrays(n, 2);
  allocator.Allocate(Steepest().direction, n, 3);
  return FinishCreateArrays(allocator, n, constraintCount);
}

int OptDLLOptimise(ObjectiveFunction objective) { return RunSteepestDescent(objective); }

}  // extern "C"
