#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/status.h"
#include "simulation/time_course.h"

namespace plexa {

class Model;

// The methods tried, in order, and what follows a failure.
// Where an integration is tried and fails, the back integration (when set)
// integrates the reversed flow from the initial state the same way, which
// reaches sources, then Newton's method again as after the forward one.
enum class SteadyStateStrategy : int32_t {
  // Newton's method from the initial state; where it fails, integration
  // forward in time, then Newton's method again from where it stopped.
  NewtonThenIntegration = 0,
  Newton = 1,
  Integration = 2,
};

struct SteadyStateSettings {
  // Converged when every independent metabolite's rate of change of
  // concentration is at most this (see SteadyStateResidual).
  double resolution = 1e-9;
  // Newton iterations of one attempt.
  int32_t newtonLimit = 50;
  SteadyStateStrategy strategy = SteadyStateStrategy::NewtonThenIntegration;
  // The longest forward integration of an attempt: it stops earlier as soon
  // as the state is steady to the resolution.
  double maxTime = 1e10;
  // Integrates backwards too where the integrations forward fail.
  bool backIntegration = false;
  // The integrator's settings, and the linear solver of Newton's method too
  // (Automatic picks as the integration does).
  IntegrationSettings integration;
};

struct SteadyStateOutcome {
  bool found = false;
  // Success when found; else "no steady state found:" and each method's
  // failure on a line of its own.
  Status status;
  // The method that found it: "newton", "integration", "integration and
  // newton", "backward integration" or "backward integration and newton";
  // "none" for a model without steps, whose initial state is steady.
  std::string method;
  // Newton iterations, or internal steps of the integration, of the method
  // that succeeded.
  int64_t iterations = 0;
  // SteadyStateResidual of the state found (or of the last one reached).
  double residual = 0;
  // Every metabolite's amount by analysis position, as the time course hands
  // them over, and every step's rate, at the state found.
  std::vector<double> amounts;
  std::vector<double> rates;
  // Why each method that was tried failed, in order.
  std::vector<std::string> failures;
  LinearSolverKind solver = LinearSolverKind::Direct;
};

// Looks for a steady state of the model's reduced rate equations
//
//   0 = dy_i/dt = sum over steps j of N[i][j] * v_j(x(y)),   i < q,
//
// with the conserved totals fixed at the initial state (so the dependent
// metabolites follow from their relations), by the strategy's methods. A
// state with a negative concentration (below -resolution) is no steady
// state: that method has failed and the next is tried. Newton's method is
// SUNDIALS' KINSOL with a line search, its linear systems solved by KLU on
// the reduced Jacobian.
SteadyStateOutcome FindSteadyState(const Model& model, const SteadyStateSettings& settings);

// The scaled residual of a state:
//
//   max over independent metabolites i of |dy_i/dt| / V_i,
//
// the rate of change of i's concentration (V_i the volume of its
// compartment). 0 for a model with nothing to integrate.
double SteadyStateResidual(const Model& model, const std::vector<double>& derivatives);

}  // namespace plexa
