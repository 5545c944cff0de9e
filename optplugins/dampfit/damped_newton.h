#pragma once

#include <span>

namespace plexa::optplugin {

// What the two run functions of dampfit put into the damped Newton loop.
class NewtonProblem {
 public:
  virtual ~NewtonProblem() = default;
  // The objective at x; writes x into the host's values.
  virtual double Evaluate(std::span<const double> x) = 0;
  // Fills the matrix A and the gradient g of the dampfit state at x.
  virtual void ComputeMatrixAndGradient(std::span<const double> x) = 0;
  // Whether a trial with objective f is kept against the last accepted fOld.
  virtual bool Accepts(double lambda, double f, double fOld) const = 0;
};

// Levenberg-Marquardt iteration with Marquardt's diagonal scaling: solves
// (A + lambda diag(A)) delta = -g by Cholesky factorisation, or steps along
// -g when the damped matrix is not positive definite, and clamps the trial
// point to the bounds before it is evaluated.
//
// lambda starts at 1, halves on an accepted trial and grows by 4 on a
// rejected one (which reuses A and g and does not count as an iteration).
// The run stops after "Max. Iter." accepted steps, when a rejection finds
// lambda > 1e80, or at the third accepted step (consecutive or not) with
//   mean |(x_i - x_old_i) / x_old_i| <= tol  and  (f_old - f) / f_old <= tol;
// the first two such steps reset lambda to 1. The result is the last accepted
// point.
void DampedNewtonLoop(NewtonProblem& problem);

}  // namespace plexa::optplugin
