/*
 * Lays out the sparsity pattern once, in the constructor, and later refills only the values. Both
 * passes walk the same entries through ForEachEntry, so each entry Fill visits has a place in the
 * pattern. Both also leave placeOfColumn_ at -1 throughout after each row, which the next row
 * relies on.
 */
#include "simulation/sparse_jacobian.h"

#include <algorithm>

#include "simulation/reaction_system.h"

namespace plexa {

template <typename Visit>
void SparseJacobian::ForEachEntry(int32_t row, Visit visit) const {
  for (const auto* term = system_.RowBegin(row); term != system_.RowEnd(row); ++term) {
    for (int64_t e = system_.ReadStart(term->index); e < system_.ReadStart(term->index + 1); ++e) {
      visit(system_.ReadPosition(e), term->coefficient, e);
    }
  }
}

SparseJacobian::SparseJacobian(const ReactionSystem& system) : system_(system) {
  const int32_t n = system.InternalCount();
  placeOfColumn_.assign(n, -1);
  rowStart_.reserve(n + 1);
  rowStart_.push_back(0);
  for (int32_t i = 0; i < n; ++i) {
    const auto rowBegin = static_cast<int64_t>(columns_.size());
    // The diagonal is always present: the solver factors I - gamma * J.
    placeOfColumn_[i] = rowBegin;
    columns_.push_back(i);
    ForEachEntry(i, [&](int32_t k, double, int64_t) {
      if (placeOfColumn_[k] >= 0) return;
      // While the pattern is built, 0 only marks the column as seen; Fill stores real places.
      placeOfColumn_[k] = 0;
      columns_.push_back(k);
    });
    std::sort(columns_.begin() + rowBegin, columns_.end());
    for (auto c = columns_.begin() + rowBegin; c != columns_.end(); ++c) placeOfColumn_[*c] = -1;
    rowStart_.push_back(static_cast<int64_t>(columns_.size()));
  }
}

void SparseJacobian::Fill(double* values) {
  const int32_t n = system_.InternalCount();
  for (int32_t i = 0; i < n; ++i) {
    for (int64_t place = rowStart_[i]; place < rowStart_[i + 1]; ++place) {
      placeOfColumn_[columns_[place]] = place;
      values[place] = 0;
    }
    ForEachEntry(i, [&](int32_t k, double coefficient, int64_t e) {
      // Adds, since several steps of a row can read the same metabolite: coefficients -1 and 2
      // with derivatives 3 and 0.5 give -3 + 1 = -2.
      values[placeOfColumn_[k]] += coefficient * system_.RateDerivative(e);
    });
    for (int64_t place = rowStart_[i]; place < rowStart_[i + 1]; ++place) placeOfColumn_[columns_[place]] = -1;
  }
}

}  // namespace plexa
