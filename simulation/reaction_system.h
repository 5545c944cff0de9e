#pragma once

#include <cstdint>
#include <vector>

#include "simulation/packed_rates.h"

namespace plexa {

class Model;
class ThreadPool;

// The right-hand side of a model's rate equations. The state y holds the
// amount of every internal metabolite (analysis positions 0 .. n-1), the
// dependent ones (positions q .. n-1) included; every other metabolite
// (Fixed, or a type without meaning) keeps its initial amount. The
// derivatives are
//
//   dy_i/dt = sum over steps j of N[i][j] * v_j(y),
//
// with N the stoichiometry and v_j the step's rate law. Each conservation
// relation r (row q + r of the conservation matrix) holds as
//
//   sum over positions p of C[q+r][p] * y_p = T_r
//
// with T_r its total at the initial state: the rows of C annihilate N, so
// the method keeps the totals to rounding (see docs/SIMULATION.md for why
// the dependent amounts are integrated rather than computed from the
// totals). A model without steps was never analysed: it has no internal
// metabolites, and its amounts are in the order of its metabolites (for
// the rules that change them). The model must outlive this object, as
// must the pool.
class ReactionSystem {
 public:
  ReactionSystem(const Model& model, ThreadPool& pool);

  const Model& model() const { return model_; }
  ThreadPool& pool() const { return pool_; }
  int32_t IndependentCount() const { return independentCount_; }
  // The length of the state.
  int32_t InternalCount() const { return internalCount_; }

  // The internal amounts of the initial state.
  void InitialState(double* y) const;

  // Sets the internal amounts from y.
  void SetState(const double* y);
  // Sets the amount at one position, for a metabolite that a rule changes.
  void SetAmount(int32_t position, double amount) { amounts_[position] = amount; }
  // The amount of every metabolite, indexed by analysis position, as the
  // last SetState left them.
  const std::vector<double>& Amounts() const { return amounts_; }

  // Every step's rate at the current amounts. Returns the index of the
  // first step whose rate is NaN or infinite, or -1 when all are finite.
  int32_t ComputeRates();
  const std::vector<double>& Rates() const { return rates_; }

  // dy/dt from the rates of the last ComputeRates.
  void Derivatives(double* dydt) const;

  // The derivatives of every rate by the amounts it reads, by forward
  // differences at the current amounts, against the rates of the last
  // ComputeRates. Entry e of step j's reads (ReadStart(j) <= e <
  // ReadStart(j+1)) is dv_j / dx_{ReadPosition(e)}.
  void ComputeRateDerivatives();
  // ComputeRates and ComputeRateDerivatives in one pass over the steps,
  // each step's derivatives right after its rate, while its records are
  // at hand; the same values as the two passes. Returns what ComputeRates
  // returns; a step whose rate is not finite gets no derivatives.
  int32_t ComputeRatesAndDerivatives();
  int64_t ReadStart(int32_t step) const { return readStart_[step]; }
  int32_t ReadPosition(int64_t entry) const { return readPosition_[entry]; }
  double RateDerivative(int64_t entry) const { return rateDerivative_[entry]; }

  // The terms (step, coefficient) of internal row i of the stoichiometry.
  // The coefficients are those of the model's float matrices.
  struct Term {
    int32_t index;
    float coefficient;
  };
  const Term* RowBegin(int32_t i) const { return rowTerms_.data() + rowStart_[i]; }
  const Term* RowEnd(int32_t i) const { return rowTerms_.data() + rowStart_[i + 1]; }
  // The terms (position p, C[q+r][p]) of conservation relation r, the
  // dependent metabolite's own term included.
  int32_t RelationCount() const { return internalCount_ - independentCount_; }
  const Term* RelationBegin(int32_t r) const { return relationTerms_.data() + relationStart_[r]; }
  const Term* RelationEnd(int32_t r) const { return relationTerms_.data() + relationStart_[r + 1]; }

 private:
  void CollectReads();
  void CollectRows();
  void CollectRelations();
  // The rate of step j at the given amounts.
  double RateOf(int32_t step, const double* amounts) const;
  // Step j's rate derivatives against its rate in rates_.
  void DifferentiateStep(int32_t j, int thread);
  // The rate of a step without a packed record with the amount at position
  // taken as value, on the given thread of the pool.
  double PerturbedGeneralRate(int32_t step, int32_t position, double value, int thread);

  const Model& model_;
  ThreadPool& pool_;
  int32_t independentCount_;
  int32_t internalCount_;
  std::vector<double> amounts_;
  std::vector<double> rates_;
  PackedRates packedRates_;
  // Per step, the analysis positions of the internal metabolites its law
  // reads.
  std::vector<int64_t> readStart_;
  std::vector<int32_t> readPosition_;
  std::vector<double> rateDerivative_;
  // A size per position for the difference quotients: the larger of the
  // amount's own size and the mean size of all internal amounts.
  std::vector<double> typicalAmount_;
  std::vector<int64_t> rowStart_;
  std::vector<Term> rowTerms_;
  std::vector<int64_t> relationStart_;
  std::vector<Term> relationTerms_;
  // Per thread of the pool, a copy of the amounts to perturb for the steps
  // without a packed record, and whether it was refreshed in the current
  // ComputeRateDerivatives.
  std::vector<std::vector<double>> perturbedAmounts_;
  std::vector<char> perturbedFresh_;
};

}  // namespace plexa
