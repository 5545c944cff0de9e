/*
 * Evaluates a model's rate equations and the partial derivatives of its rates. The constructor
 * flattens the model into start-and-entry lists, so that later passes walk plain arrays. A state
 * enters through SetState, ComputeRates turns amounts_ into rates_, and Derivatives sums rates_
 * along the rows. The rate derivatives are difference quotients against rates_, so the rates must
 * first be computed at the same amounts. Chunks of the parallel passes write the entries of their
 * own steps or rows and share just an atomic index, while perturbed copies belong to one thread.
 */
#include "simulation/reaction_system.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <limits>

#include "model/formula_node.h"
#include "model/kinetic_type.h"
#include "model/model.h"
#include "model/user_formula.h"
#include "simulation/step_rates.h"
#include "simulation/thread_pool.h"

namespace plexa {
namespace {

// Steps or rows per chunk of the pool's loops.
constexpr int64_t kChunk = 1 << 12;

// The metabolites a step's rate law reads: every substrate, product and
// modifier of a built-in law, and for a formula the ones its tokens name.
std::vector<int32_t> MetabolitesReadBy(const Step& step) {
  std::vector<int32_t> read;
  // A metabolite is listed once even when it occurs twice, as in A + A: perturbing its amount
  // changes every occurrence, so one entry holds the whole derivative and a second would repeat
  // it.
  auto add = [&read](int32_t metabolite) {
    if (std::find(read.begin(), read.end(), metabolite) == read.end()) read.push_back(metabolite);
  };
  const KineticType* type = step.kineticType;
  if (type != nullptr && type->formula != nullptr) {
    for (const FormulaNode& node : type->formula->nodes) {
      if (node.index < 0) continue;
      // A token numbered beyond the step's own list is skipped, which keeps the index within the
      // array.
      if (node.kind == token::Substrate && node.index < step.SubstrateCount()) add(step.substrates[node.index]);
      if (node.kind == token::Product && node.index < step.ProductCount()) add(step.products[node.index]);
      if (node.kind == token::Modifier && node.index < step.ModifierCount()) add(step.modifiers[node.index]);
    }
    return read;
  }
  for (int32_t i = 0; i < step.SubstrateCount(); ++i) add(step.substrates[i]);
  for (int32_t i = 0; i < step.ProductCount(); ++i) add(step.products[i]);
  for (int32_t i = 0; i < step.ModifierCount(); ++i) add(step.modifiers[i]);
  return read;
}

}  // namespace

ReactionSystem::ReactionSystem(const Model& model, ThreadPool& pool)
    : model_(model),
      pool_(pool),
      // A model without steps was never analysed: nothing is integrated.
      independentCount_(model.stepCount > 0 ? model.independentCount : 0),
      internalCount_(model.stepCount > 0 ? model.internalCount : 0),
      amounts_(InitialAmounts(model)),
      rates_(model.stepCount),
      packedRates_(model),
      perturbedAmounts_(pool.ThreadCount()),
      perturbedFresh_(pool.ThreadCount(), 0) {
  CollectReads();
  CollectRows();
  CollectRelations();
  // The lists live as long as the run; built by doubling, they would keep
  // up to twice their size.
  readPosition_.shrink_to_fit();
  rowTerms_.shrink_to_fit();
  relationTerms_.shrink_to_fit();
  // The mean size is a floor for the difference steps, so an amount of zero still gets a usable
  // one. Amounts 0, 2 and 4 have mean 2 and typical sizes 2, 2 and 4; if all are zero, the floor
  // is 1.
  double meanSize = 0;
  for (int32_t p = 0; p < internalCount_; ++p) meanSize += std::fabs(amounts_[p]);
  meanSize = internalCount_ > 0 ? meanSize / internalCount_ : 1;
  if (meanSize == 0) meanSize = 1;
  typicalAmount_.resize(internalCount_);
  for (int32_t p = 0; p < internalCount_; ++p) typicalAmount_[p] = std::max(std::fabs(amounts_[p]), meanSize);
}

void ReactionSystem::CollectReads() {
  readStart_.reserve(model_.stepCount + 1);
  readStart_.push_back(0);
  for (int32_t j = 0; j < model_.stepCount; ++j) {
    for (int32_t metabolite : MetabolitesReadBy(model_.steps[j])) {
      const int32_t position = model_.rowPosition[metabolite];
      // Positions from internalCount_ on are not part of the state and get no entry. Steps with 2,
      // 0 and 3 internal reads give readStart_ 0, 2, 2, 5, the second step having an empty range.
      if (position < internalCount_) readPosition_.push_back(position);
    }
    readStart_.push_back(static_cast<int64_t>(readPosition_.size()));
  }
  rateDerivative_.assign(readPosition_.size(), 0.0);
}

void ReactionSystem::CollectRows() {
  rowStart_.reserve(internalCount_ + 1);
  rowStart_.push_back(0);
  for (int32_t i = 0; i < internalCount_; ++i) {
    for (const SparseEntry& entry : model_.stoichiometry.Row(model_.rowOrder[i])) {
      // Derivatives uses this column as an unchecked index into rates_, which has stepCount
      // entries.
      if (entry.column < model_.stepCount) rowTerms_.push_back({entry.column, entry.value});
    }
    rowStart_.push_back(static_cast<int64_t>(rowTerms_.size()));
  }
}

void ReactionSystem::CollectRelations() {
  relationStart_.reserve(RelationCount() + 1);
  relationStart_.push_back(0);
  // d is already an analysis position and picks the conservation row directly, whereas CollectRows
  // goes through rowOrder. Relation r comes from d = independentCount_ + r.
  for (int32_t d = independentCount_; d < internalCount_; ++d) {
    for (const SparseEntry& entry : model_.conservationMatrix.Row(d)) {
      if (entry.column < internalCount_) relationTerms_.push_back({entry.column, entry.value});
    }
    relationStart_.push_back(static_cast<int64_t>(relationTerms_.size()));
  }
}

double ReactionSystem::RateOf(int32_t step, const double* amounts) const {
  const int32_t record = packedRates_.RecordOf(step);
  return static_cast<double>(record >= 0 ? packedRates_.Rate(record, amounts) : StepRate(model_, amounts, step));
}

void ReactionSystem::InitialState(double* y) const {
  for (int32_t p = 0; p < internalCount_; ++p) {
    const Metabolite& metabolite = model_.metabolites[model_.rowOrder[p]];
    y[p] = metabolite.concentration * model_.compartments[metabolite.compartment].volume;
  }
}

// Overwrites just the leading internal amounts; those behind them stay as they are. rates_ still
// belongs to the former state until the rates are computed again.
void ReactionSystem::SetState(const double* y) { std::copy(y, y + internalCount_, amounts_.begin()); }

int32_t ReactionSystem::ComputeRates() {
  const int32_t steps = model_.stepCount;
  // The step count stands for "none found", being larger than any step index.
  std::atomic<int32_t> firstNotFinite{steps};
  pool_.ForEachRange(steps, kChunk, [&](int64_t begin, int64_t end, int) {
    int32_t bad = steps;
    for (int64_t j = begin; j < end; ++j) {
      const double rate = RateOf(static_cast<int32_t>(j), amounts_.data());
      rates_[j] = rate;
      // The loop goes on after a bad rate, so rates_ is filled for the whole chunk.
      if (!std::isfinite(rate) && bad == steps) bad = static_cast<int32_t>(j);
    }
    int32_t seen = firstNotFinite.load();
    // Lowers the shared index to this chunk's one; a failed exchange reloads seen and the
    // comparison is made again. If one chunk finds step 5000 and another step 70, the result is 70
    // whichever finishes first.
    while (bad < seen && !firstNotFinite.compare_exchange_weak(seen, bad)) {
    }
  });
  const int32_t bad = firstNotFinite.load();
  return bad < steps ? bad : -1;
}

void ReactionSystem::Derivatives(double* dydt) const {
  pool_.ForEachRange(internalCount_, kChunk, [&](int64_t begin, int64_t end, int) {
    for (int64_t i = begin; i < end; ++i) {
      // Each row is summed by one thread in the order of its terms, so the result does not depend
      // on the thread count. A row without terms gives 0.
      double sum = 0;
      for (const Term* term = RowBegin(static_cast<int32_t>(i)); term != RowEnd(static_cast<int32_t>(i)); ++term) {
        sum += term->coefficient * rates_[term->index];
      }
      dydt[i] = sum;
    }
  });
}

void ReactionSystem::ComputeRateDerivatives() {
  // The amounts may have changed since the last pass, so each thread's copy counts as stale until
  // it is made anew.
  std::fill(perturbedFresh_.begin(), perturbedFresh_.end(), 0);
  pool_.ForEachRange(model_.stepCount, kChunk, [&](int64_t begin, int64_t end, int thread) {
    for (int64_t j = begin; j < end; ++j) DifferentiateStep(static_cast<int32_t>(j), thread);
  });
}

int32_t ReactionSystem::ComputeRatesAndDerivatives() {
  const int32_t steps = model_.stepCount;
  std::atomic<int32_t> firstNotFinite{steps};
  std::fill(perturbedFresh_.begin(), perturbedFresh_.end(), 0);
  pool_.ForEachRange(steps, kChunk, [&](int64_t begin, int64_t end, int thread) {
    int32_t bad = steps;
    for (int64_t j = begin; j < end; ++j) {
      const double rate = RateOf(static_cast<int32_t>(j), amounts_.data());
      rates_[j] = rate;
      if (!std::isfinite(rate)) {
        if (bad == steps) bad = static_cast<int32_t>(j);
        // The step's entries in rateDerivative_ keep their former values and do not belong to the
        // current amounts.
        continue;
      }
      // This reads no rate but the one just stored in rates_[j], so it need not wait for the other
      // steps.
      DifferentiateStep(static_cast<int32_t>(j), thread);
    }
    int32_t seen = firstNotFinite.load();
    while (bad < seen && !firstNotFinite.compare_exchange_weak(seen, bad)) {
    }
  });
  const int32_t bad = firstNotFinite.load();
  return bad < steps ? bad : -1;
}

void ReactionSystem::DifferentiateStep(int32_t j, int thread) {
  const double relativeStep = std::sqrt(std::numeric_limits<double>::epsilon());
  const int32_t record = packedRates_.RecordOf(j);
  for (int64_t e = readStart_[j]; e < readStart_[j + 1]; ++e) {
    const int32_t position = readPosition_[e];
    const double saved = amounts_[position];
    // The relative step, about 1.5e-8, balances the truncation error of a forward difference
    // against rounding. With a typical size of 2, an amount of 0 or 2 is moved by about 3e-8.
    const double h = relativeStep * std::max(std::fabs(saved), typicalAmount_[position]);
    const double perturbed = record >= 0
                                 ? static_cast<double>(packedRates_.PerturbedRate(record, amounts_.data(), position,
                                                                                  saved + h))
                                 : PerturbedGeneralRate(j, position, saved + h, thread);
    // Adding h to saved rounds, so the quotient divides by the distance actually moved rather than
    // by h.
    rateDerivative_[e] = (perturbed - rates_[j]) / ((saved + h) - saved);
  }
}

double ReactionSystem::PerturbedGeneralRate(int32_t step, int32_t position, double value, int thread) {
  // A law read through the model takes a whole array: each thread perturbs
  // a copy of its own, made when it first needs one in this pass, which
  // every perturbation leaves as it found it.
  std::vector<double>& work = perturbedAmounts_[thread];
  if (!perturbedFresh_[thread]) {
    work = amounts_;
    perturbedFresh_[thread] = 1;
  }
  const double saved = work[position];
  work[position] = value;
  const double rate = static_cast<double>(StepRate(model_, work.data(), step));
  // Putting back the saved value, instead of subtracting the step, restores the exact bits, so the
  // copy still equals amounts_ for the next entry.
  work[position] = saved;
  return rate;
}

}  // namespace plexa
