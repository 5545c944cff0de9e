/*
 * Supplies the damped Newton loop with objective values, gradient and matrix, differencing twice
 * for a plain objective and once for residuals. Both variants work through the host's values: the
 * point is written first, then each parameter is perturbed in turn and restored at the end of its
 * pass. The results land in the shared dampfit state, where the loop reads them.
 */
#include "optplugins/dampfit/newton_problems.h"

#include "optplugins/common/evaluate_at.h"
#include "optplugins/common/forward_difference.h"
#include "optplugins/common/plugin_state.h"
#include "optplugins/dampfit/dampfit_state.h"

namespace plexa::optplugin {

double ObjectiveNewtonProblem::Evaluate(std::span<const double> x) { return EvaluateAt(x, objective_); }

void ObjectiveNewtonProblem::GradientAtHostValues() {
  const PluginState& state = State();
  std::vector<double>& g = Dampfit().gradient;
  // Evaluated afresh on each call, because the row loop below calls this with a parameter already
  // perturbed.
  const double reference = objective_();
  for (int i = 0; i < state.RunParameterCount(); ++i) g[i] = ForwardDifference(state.Parameter(i), objective_, reference);
}

void ObjectiveNewtonProblem::ComputeMatrixAndGradient(std::span<const double> x) {
  const PluginState& state = State();
  DampfitState& w = Dampfit();
  const int n = state.RunParameterCount();
  WritePoint(x);
  GradientAtHostValues();
  // GradientAtHostValues overwrites gradient for every row, so the one at x is kept here and put
  // back at the end.
  w.savedGradient = w.gradient;
  // Row i: the difference of the gradient at x with parameter i perturbed.
  for (int i = 0; i < n; ++i) {
    // On the diagonal the same parameter is perturbed twice, 2 to 2.002 to 2.004002; the inner
    // guard restores 2.002, this one 2.
    const PerturbedParameter perturbed(state.Parameter(i));
    GradientAtHostValues();
    for (int j = 0; j <= i; ++j) {
      w.matrix[static_cast<std::size_t>(i) * n + j] =
          perturbed.perturbation().Quotient(w.gradient[j] - w.savedGradient[j]);
    }
  }
  // Differences for (i, j) and (j, i) need not agree, so only the lower triangle is computed and
  // then mirrored.
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      w.matrix[static_cast<std::size_t>(i) * n + j] = w.matrix[static_cast<std::size_t>(j) * n + i];
    }
  }
  w.gradient = w.savedGradient;
}

double LeastSquaresNewtonProblem::Evaluate(std::span<const double> x) {
  WritePoint(x);
  return residuals_(Dampfit().residuals.data());
}

void LeastSquaresNewtonProblem::ComputeMatrixAndGradient(std::span<const double> x) {
  const PluginState& state = State();
  DampfitState& w = Dampfit();
  const int n = state.RunParameterCount();
  const std::size_t m = w.residuals.size();
  WritePoint(x);
  residuals_(w.residuals.data());
  for (int i = 0; i < n; ++i) {
    const PerturbedParameter perturbed(state.Parameter(i));
    const Perturbation& p = perturbed.perturbation();
    // The quotient as a factor, worked out once per row: 2 perturbed to 2.002 gives about 499.5.
    const double h = p.fromZero ? 1e7 : 1.0 / (0.001 * p.value);
    residuals_(w.trialResiduals.data());
    double* row = w.jacobian.data() + i * m;
    for (std::size_t j = 0; j < m; ++j) row[j] = (w.trialResiduals[j] - w.residuals[j]) * h;
  }
  for (int i = 0; i < n; ++i) {
    const double* rowI = w.jacobian.data() + i * m;
    double sum = 0.0;
    for (std::size_t j = 0; j < m; ++j) sum += rowI[j] * w.residuals[j];
    // The factor 2 from differentiating a sum of squares is left out of both g and A, so it
    // cancels in the step.
    w.gradient[i] = sum;
    for (int k = 0; k <= i; ++k) {
      const double* rowK = w.jacobian.data() + k * m;
      double product = 0.0;
      for (std::size_t j = 0; j < m; ++j) product += rowI[j] * rowK[j];
      w.matrix[static_cast<std::size_t>(i) * n + k] = product;
      w.matrix[static_cast<std::size_t>(k) * n + i] = product;
    }
  }
}

}  // namespace plexa::optplugin
