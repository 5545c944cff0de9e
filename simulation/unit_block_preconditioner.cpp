/*
 * Groups the independent metabolites by the unit in their names and keeps one small dense matrix
 * per group. The constructor fixes the layout once. Setup then refills and factors the matrices
 * from the rate derivatives held by the system, so those must be computed first, and Solve works
 * from the factors the last Setup left. Each position belongs to exactly one block and each block
 * has its own range of the shared arrays, which lets both loops run over blocks in parallel.
 */
#include "simulation/unit_block_preconditioner.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

#include "model/model.h"
#include "simulation/parallel_for.h"
#include "simulation/reaction_system.h"
#include "simulation/unit_names.h"

namespace plexa {
namespace {

constexpr int64_t kParallelMinimum = 1 << 12;

// In-place LU with partial pivoting of the s x s matrix a; false when a
// pivot is exactly zero.
bool Factor(double* a, int32_t* pivots, int32_t s) {
  // Multipliers go below the diagonal and the upper factor on and above it. For the rows (1 2) and
  // (4 3), the pivot is 4, the rows swap, the multiplier is 0.25 and the last entry becomes 2 -
  // 0.25 * 3 = 1.25.
  for (int32_t k = 0; k < s; ++k) {
    int32_t best = k;
    for (int32_t i = k + 1; i < s; ++i) {
      if (std::fabs(a[i * s + k]) > std::fabs(a[best * s + k])) best = i;
    }
    pivots[k] = best;
    if (a[best * s + k] == 0) return false;
    if (best != k) std::swap_ranges(a + k * s, a + k * s + s, a + best * s);
    for (int32_t i = k + 1; i < s; ++i) {
      const double factor = a[i * s + k] / a[k * s + k];
      a[i * s + k] = factor;
      for (int32_t c = k + 1; c < s; ++c) a[i * s + c] -= factor * a[k * s + c];
    }
  }
  return true;
}

void SolveFactored(const double* a, const int32_t* pivots, int32_t s, double* x) {
  for (int32_t k = 0; k < s; ++k) {
    std::swap(x[k], x[pivots[k]]);
    for (int32_t i = k + 1; i < s; ++i) x[i] -= a[i * s + k] * x[k];
  }
  // Runs from the last row up, since row k needs the finished x[k+1] and beyond. The division
  // relies on Factor having found no zero pivot.
  for (int32_t k = s - 1; k >= 0; --k) {
    for (int32_t c = k + 1; c < s; ++c) x[k] -= a[k * s + c] * x[c];
    x[k] /= a[k * s + k];
  }
}

}  // namespace

UnitBlockPreconditioner::UnitBlockPreconditioner(const ReactionSystem& system) : system_(system) {
  const Model& model = system.model();
  const int32_t q = system.IndependentCount();
  blockOf_.resize(q);
  placeInBlock_.resize(q);
  std::unordered_map<int64_t, int32_t> blockOfUnit;
  std::vector<int32_t> sizes;
  for (int32_t p = 0; p < q; ++p) {
    const int64_t key = ParseUnitName(model.metabolites[model.rowOrder[p]].name).Key();
    // Blocks are numbered in the order their units first appear.
    const auto [entry, added] = blockOfUnit.try_emplace(key, static_cast<int32_t>(sizes.size()));
    if (added) sizes.push_back(0);
    blockOf_[p] = entry->second;
    placeInBlock_[p] = sizes[entry->second]++;
  }
  const auto blocks = static_cast<int64_t>(sizes.size());
  blockStart_.assign(blocks + 1, 0);
  matrixStart_.assign(blocks + 1, 0);
  for (int64_t b = 0; b < blocks; ++b) {
    // Running sums: blocks of 2 and 3 members give blockStart_ 0, 2, 5 and matrixStart_ 0, 4, 13.
    blockStart_[b + 1] = blockStart_[b] + sizes[b];
    matrixStart_[b + 1] = matrixStart_[b] + static_cast<int64_t>(sizes[b]) * sizes[b];
    largestBlock_ = std::max(largestBlock_, sizes[b]);
  }
  members_.resize(q);
  for (int32_t p = 0; p < q; ++p) members_[blockStart_[blockOf_[p]] + placeInBlock_[p]] = p;
  factors_.resize(matrixStart_[blocks]);
  pivots_.resize(q);
}

bool UnitBlockPreconditioner::Setup(double gamma) {
  const int32_t q = system_.IndependentCount();
  // Atomic because several threads may set it; a singular block does not keep the others from
  // being factored.
  std::atomic<bool> singular{false};
  detail::ParallelFor(BlockCount(), kParallelMinimum, [&](int64_t begin, int64_t end) {
    for (int64_t b = begin; b < end; ++b) {
      const auto s = static_cast<int32_t>(blockStart_[b + 1] - blockStart_[b]);
      double* a = factors_.data() + matrixStart_[b];
      std::fill(a, a + static_cast<int64_t>(s) * s, 0.0);
      for (int32_t row = 0; row < s; ++row) {
        a[row * s + row] = 1;
        const int32_t i = members_[blockStart_[b] + row];
        for (const auto* term = system_.RowBegin(i); term != system_.RowEnd(i); ++term) {
          for (int64_t e = system_.ReadStart(term->index); e < system_.ReadStart(term->index + 1); ++e) {
            const int32_t k = system_.ReadPosition(e);
            // Positions from q on are dependent metabolites. They have no entry in blockOf_, so
            // this test has to come first.
            if (k >= q || blockOf_[k] != b) continue;
            // Accumulates, as several steps can link the same pair. With gamma 0.1, coefficient -1
            // and derivative 2, a diagonal entry goes from 1 to 1.2.
            a[row * s + placeInBlock_[k]] -= gamma * term->coefficient * system_.RateDerivative(e);
          }
        }
      }
      if (!Factor(a, pivots_.data() + blockStart_[b], s)) singular = true;
    }
  });
  return !singular;
}

void UnitBlockPreconditioner::Solve(const double* r, double* z) const {
  detail::ParallelFor(BlockCount(), kParallelMinimum, [&](int64_t begin, int64_t end) {
    // One scratch vector per range, long enough for any block, so threads share none.
    std::vector<double> x(largestBlock_);
    for (int64_t b = begin; b < end; ++b) {
      const auto s = static_cast<int32_t>(blockStart_[b + 1] - blockStart_[b]);
      const int32_t* members = members_.data() + blockStart_[b];
      for (int32_t row = 0; row < s; ++row) x[row] = r[members[row]];
      SolveFactored(factors_.data() + matrixStart_[b], pivots_.data() + blockStart_[b], s, x.data());
      for (int32_t row = 0; row < s; ++row) z[members[row]] = x[row];
    }
  });
}

}  // namespace plexa
