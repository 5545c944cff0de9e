#pragma once

#include <cstdint>
#include <vector>

#include "simulation/reaction_system.h"
#include "simulation/sparse_linearisation.h"

namespace plexa {

class Model;
class ThreadPool;

// The reduced form of the rate equations that a steady state solves. The
// time course integrates every internal metabolite; a steady state cannot,
// since the conservation relations make that system's Jacobian singular.
// Here the unknowns are the amounts y of the independent metabolites only,
// each dependent one follows from its relation with the total T_d fixed at
// the initial state,
//
//   x_d = T_d - sum over k < q of (C[d][k] / C[d][d]) * y_k,
//
// and the equations are F_i(y) = dx_i/dt for i < q. Its Jacobian is
// M = NR E L (sparse_linearisation.h), E the system's forward differences.
class ReducedSteadySystem {
 public:
  ReducedSteadySystem(const Model& model, ThreadPool& pool);

  int32_t Size() const { return linear_.independent; }
  // The independent amounts of the initial state.
  void InitialState(double* y) const;
  // Every internal amount from y and the totals; then the rates. Returns the
  // first step whose rate is not finite, or -1.
  int32_t Evaluate(const double* y);
  // F at the state of the last Evaluate.
  void Function(double* f) const;
  // M at the state of the last Evaluate, in compressed rows.
  const SparseLinearisation& Jacobian();

  // Every metabolite's amount by analysis position, and every step's rate,
  // at the state of the last Evaluate.
  const std::vector<double>& Amounts() const { return system_.Amounts(); }
  const std::vector<double>& Rates() const { return system_.Rates(); }

 private:
  ReactionSystem system_;
  SparseLinearisation linear_;
  std::vector<double> totals_;
  std::vector<double> full_;
  // Scratch for Function.
  mutable std::vector<double> derivatives_;
};

}  // namespace plexa
