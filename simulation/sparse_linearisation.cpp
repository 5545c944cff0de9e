/*
 * Builds the reduced Jacobian from the independent rows of the stoichiometry, the rates'
 * derivatives (elasticities) and the relations that express dependent amounts by independent ones.
 * LinearisationStructure collects the index arrays, AssembleJacobian combines them with the
 * current elasticities into compressed rows, and MultiplyJacobian applies those to a vector.
 * LineariseSparse runs the chain up to assembly with central differences; a caller with its own
 * derivatives can write them into the structure and assemble again.
 */
#include "simulation/sparse_linearisation.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "simulation/reaction_system.h"
#include "simulation/step_rates.h"
#include "simulation/thread_pool.h"

namespace plexa {
namespace {

void CollectStructure(const ReactionSystem& system, SparseLinearisation& linear) {
  const int32_t q = linear.independent;
  linear.stoichiometryStart.push_back(0);
  for (int32_t i = 0; i < q; ++i) {
    for (const auto* term = system.RowBegin(i); term != system.RowEnd(i); ++term) {
      linear.stoichiometryStep.push_back(term->index);
      linear.stoichiometryCoefficient.push_back(term->coefficient);
    }
    linear.stoichiometryStart.push_back(static_cast<int64_t>(linear.stoichiometryStep.size()));
  }
  // A relation holds its own dependent metabolite and independent ones
  // only (the analysis leaves it in that form): solved for the dependent.
  linear.relationStart.push_back(0);
  for (int32_t d = q; d < linear.internal; ++d) {
    double own = 1;
    for (const auto* term = system.RelationBegin(d - q); term != system.RelationEnd(d - q); ++term) {
      if (term->index == d) own = term->coefficient;
    }
    for (const auto* term = system.RelationBegin(d - q); term != system.RelationEnd(d - q); ++term) {
      if (term->index >= q) continue;
      linear.relationPosition.push_back(term->index);
      // Dividing by the dependent's own coefficient solves the relation for it: 2 x_d + 4 y_k = T
      // gives x_d = T/2 - 2 y_k. The 2 is stored, and the minus sign is left to the code that uses
      // it.
      linear.relationCoefficient.push_back(term->coefficient / own);
    }
    linear.relationStart.push_back(static_cast<int64_t>(linear.relationPosition.size()));
  }
  // Entries keep the system's numbering of reads, so elasticity e belongs to read e of the
  // ReactionSystem and can be copied over by index.
  linear.elasticityStart.push_back(0);
  for (int32_t j = 0; j < linear.steps; ++j) {
    for (int64_t e = system.ReadStart(j); e < system.ReadStart(j + 1); ++e) {
      linear.elasticityPosition.push_back(system.ReadPosition(e));
    }
    linear.elasticityStart.push_back(static_cast<int64_t>(linear.elasticityPosition.size()));
  }
  linear.elasticity.assign(linear.elasticityPosition.size(), 0.0);
}

void DifferentiateRates(const Model& model, const std::vector<double>& amounts, double derivationFactor,
                        SparseLinearisation& linear) {
  // The mean absolute amount replaces an amount of 0, whose relative step would vanish. With
  // amounts 0 and 4 and a factor of 0.001 the steps are 0.002 and 0.004; if all amounts are 0, the
  // mean is taken as 1.
  double meanAmount = 0;
  for (int32_t p = 0; p < linear.internal; ++p) meanAmount += std::fabs(amounts[p]);
  meanAmount = linear.internal > 0 && meanAmount > 0 ? meanAmount / linear.internal : 1;
  std::vector<double> shifted = amounts;
  for (int32_t j = 0; j < linear.steps; ++j) {
    for (int64_t e = linear.elasticityStart[j]; e < linear.elasticityStart[j + 1]; ++e) {
      const int32_t p = linear.elasticityPosition[e];
      const double step = derivationFactor * (amounts[p] != 0 ? std::fabs(amounts[p]) : meanAmount);
      shifted[p] = amounts[p] + step;
      const long double up = StepRate(model, shifted.data(), j);
      shifted[p] = amounts[p] - step;
      const long double down = StepRate(model, shifted.data(), j);
      // Copied back rather than shifted back, so no rounding error reaches the next difference.
      shifted[p] = amounts[p];
      linear.elasticity[e] = static_cast<double>((up - down) / (2 * static_cast<long double>(step)));
    }
  }
}

}  // namespace

// M row by row: each step of the row contributes its elasticities, each
// through L onto the independent columns, gathered in a dense scratch row
// that only the touched columns are read back from.
void AssembleJacobian(SparseLinearisation& linear) {
  const int32_t q = linear.independent;
  linear.rowStart.clear();
  linear.columns.clear();
  linear.values.clear();
  std::vector<double> row(static_cast<std::size_t>(q), 0.0);
  std::vector<char> touched(static_cast<std::size_t>(q), 0);
  std::vector<int64_t> columns;
  const auto add = [&](int64_t column, double value) {
    // The mark is kept apart from the value because a sum can pass through 0: after 2 and -2, a
    // further 5 would otherwise list the column twice.
    if (!touched[column]) touched[column] = 1, columns.push_back(column);
    row[column] += value;
  };
  linear.rowStart.push_back(0);
  for (int32_t i = 0; i < q; ++i) {
    for (int64_t t = linear.stoichiometryStart[i]; t < linear.stoichiometryStart[i + 1]; ++t) {
      const int32_t j = linear.stoichiometryStep[t];
      const double n = linear.stoichiometryCoefficient[t];
      for (int64_t e = linear.elasticityStart[j]; e < linear.elasticityStart[j + 1]; ++e) {
        const int32_t p = linear.elasticityPosition[e];
        const double ne = n * linear.elasticity[e];
        if (p < q) {
          add(p, ne);
          continue;
        }
        // A dependent amount acts through the independent ones of its relation: with ne = 3 and a
        // stored coefficient of 2, that column receives -6.
        for (int64_t r = linear.relationStart[p - q]; r < linear.relationStart[p - q + 1]; ++r) {
          add(linear.relationPosition[r], -ne * linear.relationCoefficient[r]);
        }
      }
    }
    std::sort(columns.begin(), columns.end());
    for (const int64_t column : columns) {
      linear.columns.push_back(column);
      linear.values.push_back(row[column]);
      // Resetting here leaves both scratch arrays at zero for the next row without a sweep over
      // all q entries.
      row[column] = 0;
      touched[column] = 0;
    }
    columns.clear();
    linear.rowStart.push_back(static_cast<int64_t>(linear.columns.size()));
  }
}

// product must not overlap v, since a row may read entries of v that belong to other rows. Each
// row is summed on its own and written once, so the split into chunks does not change the result.
void MultiplyJacobian(const SparseLinearisation& linear, const double* v, double* product, ThreadPool& pool) {
  constexpr int64_t kRowsPerChunk = 1 << 14;
  pool.ForEachRange(linear.independent, kRowsPerChunk, [&](int64_t begin, int64_t end, int) {
    for (int64_t i = begin; i < end; ++i) {
      double sum = 0;
      for (int64_t e = linear.rowStart[i]; e < linear.rowStart[i + 1]; ++e) sum += linear.values[e] * v[linear.columns[e]];
      product[i] = sum;
    }
  });
}

SparseLinearisation LinearisationStructure(const ReactionSystem& system) {
  const Model& model = system.model();
  SparseLinearisation linear;
  linear.independent = model.independentCount;
  linear.internal = model.internalCount;
  linear.steps = model.stepCount;
  CollectStructure(system, linear);
  return linear;
}

SparseLinearisation LineariseSparse(const Model& model, const std::vector<double>& amounts, double derivationFactor) {
  // One thread: the structure is all this needs of the system.
  ThreadPool pool(1);
  const ReactionSystem system(model, pool);
  SparseLinearisation linear = LinearisationStructure(system);
  // Assembly reads the elasticities, which are still 0 after LinearisationStructure, so they must
  // be filled first.
  DifferentiateRates(model, amounts, derivationFactor, linear);
  AssembleJacobian(linear);
  return linear;
}

}  // namespace plexa
