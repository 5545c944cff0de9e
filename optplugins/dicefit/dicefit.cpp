// dicefit: the random-search plug-in.
//
// Each of "Iterations" samples draws every parameter independently between
// its bounds, log-uniformly when both bounds are positive and at least 1.8
// decades apart, uniformly otherwise, evaluates the objective and keeps the
// best sample that satisfies every constraint. The draws come from the same
// R250 generator source as the program, seeded by OptDLLInit from the
// milliseconds of the clock.

#include <chrono>
#include <cmath>
#include <cstdint>

#include "extension/random.h"
#include "optdll.h"
#include "optplugins/common/array_allocator.h"
#include "optplugins/common/bounds.h"
#include "optplugins/common/evaluate_at.h"
#include "optplugins/common/method.h"
#include "optplugins/common/method_parameters.h"
#include "optplugins/common/plugin_state.h"

namespace plexa::optplugin {
namespace {

constexpr const char* kParameterNames[] = {"Iterations"};
// Bounds at least this many decades apart are sampled log-uniformly.
constexpr double kLogUniformDecades = 1.8;

struct DicefitState {
  // 0 when the library is loaded; OptDLLInit leaves it alone.
  int iterations = 0;
  std::vector<OptParamRecord*> constraints;
  // The library's own source: the plug-in's interface passes none in.
  RandomVariates random;
};

DicefitState& Dicefit() {
  static DicefitState state;
  return state;
}

std::uint32_t ClockMilliseconds() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
}

// Draws parameter i between its bounds (exclusive flags play no part) and
// writes it into the host's storage. A lower bound of 0 becomes the machine
// epsilon, so bounds from 0 upward are sampled log-uniformly.
void SampleParameter(const OptParamRecord& record) {
  const double upper = UpperBound(record);
  double lower = LowerBound(record);
  if (lower == 0.0) lower = kEpsilon;
  double value = 0.0;
  if (upper > 0.0 && lower > 0.0 && std::log10(upper) - std::log10(lower) >= kLogUniformDecades) {
    const double decades = std::log10(upper) - std::log10(lower);
    value = lower * std::pow(10.0, Dicefit().random.UniformDeviate() * decades);
  } else {
    value = lower + Dicefit().random.UniformDeviate() * (upper - lower);
  }
  *record.valueRef = value;
}

// Whether every constraint quantity lies in its range; a side whose kind is
// BoundNone (or unknown) is not checked.
bool ConstraintsSatisfied() {
  for (const OptParamRecord* constraint : Dicefit().constraints) {
    const double v = *constraint->valueRef;
    if (HasBound(constraint->upperKind)) {
      const double upper = UpperBound(*constraint);
      if (constraint->upperExclusive != 0 ? !(v < upper) : v > upper) return false;
    }
    if (HasBound(constraint->lowerKind)) {
      const double lower = LowerBound(*constraint);
      if (constraint->lowerExclusive != 0 ? !(v > lower) : v < lower) return false;
    }
  }
  return true;
}

int RunRandomSearch(ObjectiveFunction objective) {
  PluginState& state = State();
  double& best = state.resultObjective;
  best = kNoBound;
  state.trace.Start();
  const int samples = Dicefit().iterations;
  for (int t = 0; t < samples; ++t) {
    for (int i = 0; i < state.RunParameterCount(); ++i) SampleParameter(state.Parameter(i));
    const double f = objective();
    // NaN on either side counts as an improvement. An improving sample that
    // violates a constraint is passed over without report.
    if (!(f >= best)) {
      if (!ConstraintsSatisfied()) continue;
      best = f;
      ReadPoint(state.result);
    }
    state.ReportProgress(best);
    state.trace.WriteLine(static_cast<unsigned>(t), {best}, state.result);
  }
  return 0;
}

}  // namespace

const MethodInfo kMethodInfo = {"Random search", 100301, kParameterNames, 1, 1};

void ResetMethod() { Dicefit().random.SeedR250(ClockMilliseconds()); }

void SetMethodParameter(int index, double value) {
  if (index > 0) return;
  int& iterations = Dicefit().iterations;
  iterations = 0;
  SetIterationLimit(iterations, value);
}

void FreeWorkArrays() { Free(Dicefit().constraints); }

}  // namespace plexa::optplugin

using namespace plexa::optplugin;

extern "C" {

int OptDLLCreateArrays(int n, int constraintCount) {
  ArrayAllocator allocator = StartCreateArrays(n, 2);
  allocator.Allocate(Dicefit().constraints, constraintCount, 3);
  return FinishCreateArrays(allocator, n, constraintCount);
}

void OptDLLSetConstr(int index, OptParamRecord* record) {
  std::vector<OptParamRecord*>& constraints = Dicefit().constraints;
  if (index < 0 || static_cast<std::size_t>(index) >= constraints.size()) return;
  constraints[index] = record;
}

int OptDLLOptimise(ObjectiveFunction objective) { return RunRandomSearch(objective); }

}  // extern "C"
