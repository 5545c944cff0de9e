// patwalk: the Hooke and Jeeves pattern-search plug-in.
//
// Around a base point b the exploratory move probes each coordinate by +-delta_i
// and keeps what improves; a successful move is extrapolated (pattern move,
// p = 2 p - b) as long as that pays and the new point stays more than half a
// probe step away from the base in some coordinate. An iteration that does
// not improve on the base multiplies every probe step and the step counter s
// by "Rho". The run stops after "Max. Iter." iterations or once
// s <= "Tolerance"; s starts at "Rho", so that is a fixed number of
// unsuccessful iterations whatever the scale of the parameters.

#include <cmath>

#include "optdll.h"
#include "optplugins/common/array_allocator.h"
#include "optplugins/common/bounds.h"
#include "optplugins/common/evaluate_at.h"
#include "optplugins/common/method.h"
#include "optplugins/common/method_parameters.h"
#include "optplugins/common/plugin_state.h"

namespace plexa::optplugin {
namespace {

constexpr const char* kParameterNames[] = {"Max. Iter.", "Tolerance", "Rho"};

struct PatwalkState {
  int maxIterations = 0;
  double tolerance = 0.0;
  double rho = 0.0;
  std::vector<double> delta;  // probe steps
  std::vector<double> base;   // b
  std::vector<double> point;  // p
  std::vector<double> probe;  // z
};

PatwalkState& Patwalk() {
  static PatwalkState state;
  return state;
}

double Clamped(double value, int i) { return ClampToBounds(value, State().Parameter(i)); }

// Probes each coordinate of p by +delta_i, then by -delta_i, keeping a probe
// that beats the best value so far (starting from fRef, the value the caller
// holds for where it came from; p itself is not evaluated). A reversed probe
// step keeps its sign. p becomes the explored point; returns its value.
double ExploratoryMove(std::vector<double>& delta, std::vector<double>& p, double fRef, ObjectiveFunction objective) {
  std::vector<double>& z = Patwalk().probe;
  z = p;
  double fMin = fRef;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int index = static_cast<int>(i);
    z[i] = Clamped(p[i] + delta[i], index);
    double fTrial = EvaluateAt(z, objective);
    if (fTrial < fMin) {
      fMin = fTrial;
      continue;
    }
    delta[i] = -delta[i];
    z[i] = Clamped(p[i] + delta[i], index);
    fTrial = EvaluateAt(z, objective);
    if (fTrial < fMin) {
      fMin = fTrial;
    } else {
      z[i] = p[i];
    }
  }
  p = z;
  return fMin;
}

// Extrapolates along the move from b to p: b becomes p and p moves as far
// again, each probe step pointing the way the move went.
void PatternMove(std::vector<double>& delta, std::vector<double>& b, std::vector<double>& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    delta[i] = p[i] <= b[i] ? -std::fabs(delta[i]) : std::fabs(delta[i]);
    const double previousBase = b[i];
    b[i] = p[i];
    p[i] = Clamped(2.0 * p[i] - previousBase, static_cast<int>(i));
  }
}

// Whether the explored point lies more than half a probe step from the base
// in some coordinate.
bool MovedFarEnough(const std::vector<double>& delta, const std::vector<double>& b, const std::vector<double>& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (std::fabs(p[i] - b[i]) > 0.5 * std::fabs(delta[i])) return true;
  }
  return false;
}

int RunPatternSearch(ObjectiveFunction objective) {
  PluginState& state = State();
  PatwalkState& w = Patwalk();
  std::vector<double>& result = state.result;
  std::vector<double>& delta = w.delta;
  std::vector<double>& b = w.base;
  std::vector<double>& p = w.point;

  ReadPoint(result);
  state.resultObjective = EvaluateAt(result, objective);
  state.trace.Start();
  for (std::size_t i = 0; i < result.size(); ++i) {
    b[i] = p[i] = result[i];
    delta[i] = std::fabs(result[i] * w.rho);
    if (delta[i] == 0.0) delta[i] = w.rho;
  }
  double s = w.rho;
  int iteration = 0;
  double fBase = EvaluateAt(p, objective);
  double fNew = fBase;

  while (iteration < w.maxIterations && s > w.tolerance) {
    // The trace shows the result vector, which holds the start point until
    // the run ends.
    state.ReportProgress(fNew);
    state.trace.WriteLine(static_cast<unsigned>(iteration), {state.resultObjective}, result);
    ++iteration;

    p = b;
    fNew = ExploratoryMove(delta, p, fBase, objective);
    bool keep = true;
    while (fNew < fBase && keep) {
      PatternMove(delta, b, p);
      fBase = fNew;
      fNew = ExploratoryMove(delta, p, fBase, objective);
      if (!(fNew < fBase)) break;
      keep = MovedFarEnough(delta, b, p);
    }
    if (s >= w.tolerance && fNew >= fBase) {
      s *= w.rho;
      for (double& step : delta) step *= w.rho;
    }
  }

  result = b;
  state.resultObjective = EvaluateAt(b, objective);
  return 0;
}

}  // namespace

const MethodInfo kMethodInfo = {"Hooke and Jeeves", 100301, kParameterNames, 1, 0};

void ResetMethod() {
  Patwalk().maxIterations = 50;
  Patwalk().tolerance = 1e-5;
  Patwalk().rho = 0.2;
}

void SetMethodParameter(int index, double value) {
  if (index == 0) SetIterationLimit(Patwalk().maxIterations, value);
  if (index == 1) SetPositive(Patwalk().tolerance, value);
  if (index == 2 && value > 0.0 && value < 1.0) Patwalk().rho = value;
}

void FreeWorkArrays() {
  PatwalkState& w = Patwalk();
  for (std::vector<double>* array : {&w.delta, &w.base, &w.point, &w.probe}) Free(*array);
}

}  // namespace plexa::optplugin

using namespace plexa::optplugin;

extern "C" {

int OptDLLCreateArrays(int n, int constraintCount) {
  ArrayAllocator allocator = StartCreateArrays(n, 2);
  PatwalkState& w = Patwalk();
  allocator.Allocate(w.delta, n, 5);
  allocator.Allocate(w.base, n, 6);
  allocator.Allocate(w.point, n, 7);
  allocator.Allocate(w.probe, n, 8);
  return FinishCreateArrays(allocator, n, constraintCount);
}

int OptDLLOptimise(ObjectiveFunction objective) { return RunPatternSearch(objective); }

}  // extern "C"
