#include "optplugins/dampfit/damped_newton.h"

#include <algorithm>
#include <cmath>

#include "optplugins/common/bounds.h"
#include "optplugins/common/evaluate_at.h"
#include "optplugins/common/plugin_state.h"
#include "optplugins/dampfit/dampfit_state.h"
#include "optplugins/dampfit/lapack.h"

namespace plexa::optplugin {
namespace {

// P = A + lambda diag(A) from the lower triangle of A, column by column in
// LAPACK's packed lower storage.
void BuildDampedMatrix(DampfitState& w, int n, double lambda) {
  std::size_t position = 0;
  for (int j = 0; j < n; ++j) {
    for (int i = j; i < n; ++i) {
      const double element = w.matrix[static_cast<std::size_t>(i) * n + j];
      w.packed[position++] = i == j ? element * (1.0 + lambda) : element;
    }
  }
}

}  // namespace

void DampedNewtonLoop(NewtonProblem& problem) {
  PluginState& state = State();
  DampfitState& w = Dampfit();
  const int n = state.RunParameterCount();
  std::vector<double>& x = state.result;

  state.trace.Start();
  ReadPoint(x);
  w.savedPoint = x;
  std::fill(w.step.begin(), w.step.end(), 0.0);
  double f = problem.Evaluate(x);
  double fOld = f;
  double lambda = 1.0;
  int smallSteps = 1;
  bool refresh = true;
  bool stop = false;
  state.trace.WriteLine(0, {f, lambda}, x);

  for (int k = 0; k < w.maxIterations && !stop; ++k) {
    if (refresh) problem.ComputeMatrixAndGradient(x);
    refresh = true;

    for (int i = 0; i < n; ++i) w.step[i] = -w.gradient[i];
    BuildDampedMatrix(w, n, lambda);
    // Without parameters there is nothing to solve, and LAPACK would reject
    // the leading dimension 0. A failed factorisation leaves the plain
    // gradient step.
    if (n > 0 && FactorisePacked(w.packed, n)) SolvePacked(w.packed, n, w.step);

    double relativeChange = 0.0;
    for (int i = 0; i < n; ++i) {
      x[i] = ClampToBounds(w.savedPoint[i] + w.step[i], state.Parameter(i));
      relativeChange += std::fabs((x[i] - w.savedPoint[i]) / w.savedPoint[i]);
    }
    f = problem.Evaluate(x);
    const double decrease = (fOld - f) / fOld;
    const double meanChange = relativeChange / n;
    state.trace.WriteLine(static_cast<unsigned>(k), {f, lambda}, x);

    if (problem.Accepts(lambda, f, fOld)) {
      lambda /= 2.0;
      fOld = f;
      w.savedPoint = x;
      // NaN does not exceed the tolerance.
      if (!(meanChange > w.tolerance) && !(decrease > w.tolerance)) {
        if (smallSteps >= 3) {
          stop = true;
        } else {
          lambda = 1.0;
          ++smallSteps;
        }
      }
      state.ReportProgress(f);
    } else {
      x = w.savedPoint;
      f = fOld;
      if (lambda > 1e80) {
        stop = true;
      } else {
        lambda *= 4.0;
        refresh = false;
        --k;  // a rejected trial is not an iteration
      }
    }
  }
  state.resultObjective = f;
}

}  // namespace plexa::optplugin
