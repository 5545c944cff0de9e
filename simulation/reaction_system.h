#pragma once

#include <cstdint>
#include <vector>

#include "simulation/mass_action_table.h"

namespace plexa {

class Model;

// The right-hand side of a model's rate equations in its reduced form. The
// state y holds the amounts of the independent metabolites (analysis
// positions 0 .. q-1); each dependent metabolite (positions q .. n-1) follows
// from its conservation relation and the relation's total,
//
//   x_d = T_d - sum over p < q of C[d][p] * y_p,
//
// and every other metabolite (Fixed, or a type without meaning) keeps its
// initial amount. The derivatives are
//
//   dy_i/dt = sum over steps j of N[i][j] * v_j(x),
//
// with N the stoichiometry and v_j the step's rate law. The model must have
// been analysed (it has steps) and must outlive this object.
class ReactionSystem {
 public:
  explicit ReactionSystem(const Model& model);

  const Model& model() const { return model_; }
  int32_t IndependentCount() const { return independentCount_; }
  int32_t InternalCount() const { return internalCount_; }

  // The independent amounts of the initial state.
  void InitialState(double* y) const;

  // Sets every amount from y: independents copied, dependents from their
  // relations.
  void SetState(const double* y);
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
  int64_t ReadStart(int32_t step) const { return readStart_[step]; }
  int32_t ReadPosition(int64_t entry) const { return readPosition_[entry]; }
  double RateDerivative(int64_t entry) const { return rateDerivative_[entry]; }

  // The terms (step, coefficient) of independent row i of the stoichiometry.
  struct Term {
    int32_t index;
    double coefficient;
  };
  const Term* RowBegin(int32_t i) const { return rowTerms_.data() + rowStart_[i]; }
  const Term* RowEnd(int32_t i) const { return rowTerms_.data() + rowStart_[i + 1]; }
  // The terms (independent position p, C[d][p]) of dependent position d.
  const Term* RelationBegin(int32_t d) const { return relationTerms_.data() + relationStart_[d - independentCount_]; }
  const Term* RelationEnd(int32_t d) const {
    return relationTerms_.data() + relationStart_[d - independentCount_ + 1];
  }

 private:
  void CollectReads();
  void CollectRows();
  void CollectRelations();
  // The rate of step j at the given amounts.
  double RateOf(int32_t step, const double* amounts) const;

  const Model& model_;
  int32_t independentCount_;
  int32_t internalCount_;
  std::vector<double> amounts_;
  std::vector<double> initialAmounts_;
  std::vector<double> rates_;
  MassActionTable massAction_;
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
  std::vector<double> totals_;
};

}  // namespace plexa
