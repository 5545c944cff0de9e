#pragma once

#include "optdll.h"
#include "optplugins/dampfit/damped_newton.h"

namespace plexa::optplugin {

// A general objective: gradient and Hessian by forward differences of the
// objective, (n + 1)^2 evaluations per matrix. A comparison with NaN rejects
// a trial.
class ObjectiveNewtonProblem final : public NewtonProblem {
 public:
  explicit ObjectiveNewtonProblem(ObjectiveFunction objective) : objective_(objective) {}
  double Evaluate(std::span<const double> x) override;
  void ComputeMatrixAndGradient(std::span<const double> x) override;
  bool Accepts(double lambda, double f, double fOld) const override { return lambda * f <= lambda * fOld; }

 private:
  // The gradient at the host's current values into the dampfit gradient.
  void GradientAtHostValues();

  ObjectiveFunction objective_;
};

// A least-squares objective: the Jacobian J of the residuals by forward
// differences, g = J r and A = J J' (n + 1 residual calls per matrix). A
// comparison with NaN accepts a trial.
class LeastSquaresNewtonProblem final : public NewtonProblem {
 public:
  explicit LeastSquaresNewtonProblem(ResidualFunction residuals) : residuals_(residuals) {}
  double Evaluate(std::span<const double> x) override;
  void ComputeMatrixAndGradient(std::span<const double> x) override;
  bool Accepts(double lambda, double f, double fOld) const override { return !(lambda * f > lambda * fOld); }

 private:
  ResidualFunction residuals_;
};

}  // namespace plexa::optplugin
