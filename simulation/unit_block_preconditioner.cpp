#include "simulation/unit_block_preconditioner.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "model/model.h"
#include "simulation/reaction_system.h"
#include "simulation/thread_pool.h"
#include "simulation/unit_blocks.h"

namespace plexa {
namespace {

// Blocks per chunk of the pool's loops, and terms per chunk of a relation's
// sums.
constexpr int64_t kBlocksPerChunk = 1 << 9;
constexpr int64_t kTermsPerChunk = 1 << 14;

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

// The inverse of the s x s matrix a (destroyed) into inverse, by
// Gauss-Jordan elimination with partial pivoting on the rows of [a | I];
// false when a pivot is exactly zero. A solve with the block is then one
// product with a small dense matrix, which runs several times faster than
// the two triangular sweeps and the row swaps of LU, and solves outnumber
// setups by ten to one.
bool Invert(double* a, double* inverse, int32_t s) {
  std::fill(inverse, inverse + static_cast<int64_t>(s) * s, 0.0);
  for (int32_t i = 0; i < s; ++i) inverse[i * s + i] = 1;
  for (int32_t k = 0; k < s; ++k) {
    int32_t best = k;
    for (int32_t i = k + 1; i < s; ++i) {
      if (std::fabs(a[i * s + k]) > std::fabs(a[best * s + k])) best = i;
    }
    if (a[best * s + k] == 0) return false;
    if (best != k) {
      std::swap_ranges(a + k * s, a + k * s + s, a + best * s);
      std::swap_ranges(inverse + k * s, inverse + k * s + s, inverse + best * s);
    }
    const double scale = 1.0 / a[k * s + k];
    for (int32_t c = 0; c < s; ++c) {
      a[k * s + c] *= scale;
      inverse[k * s + c] *= scale;
    }
    for (int32_t i = 0; i < s; ++i) {
      const double factor = a[i * s + k];
      if (i == k || factor == 0) continue;
      for (int32_t c = 0; c < s; ++c) {
        a[i * s + c] -= factor * a[k * s + c];
        inverse[i * s + c] -= factor * inverse[k * s + c];
      }
    }
  }
  return true;
}

}  // namespace

UnitBlockPreconditioner::UnitBlockPreconditioner(const ReactionSystem& system) : system_(system) {
  const Model& model = system.model();
  const int32_t n = system.InternalCount();
  UnitBlocks units = GroupPositionsByUnit(model, n);
  blockStart_ = std::move(units.blockStart);
  members_ = std::move(units.members);
  blockOf_ = std::move(units.blockOf);
  placeInBlock_ = std::move(units.placeInBlock);
  largestBlock_ = units.largest;
  const auto blocks = static_cast<int64_t>(blockStart_.size()) - 1;
  matrixStart_.assign(blocks + 1, 0);
  for (int64_t b = 0; b < blocks; ++b) {
    const int64_t size = blockStart_[b + 1] - blockStart_[b];
    matrixStart_[b + 1] = matrixStart_[b] + size * size;
  }
  inverses_.resize(matrixStart_[blocks]);
  const auto largest = static_cast<std::size_t>(largestBlock_);
  blockScratch_.assign(system.pool().ThreadCount(),
                       BlockScratch{std::vector<double>(largest * largest), std::vector<double>(largest)});
  FindSpanningRelations();
}

void UnitBlockPreconditioner::FindSpanningRelations() {
  weightedStart_.push_back(0);
  for (int32_t r = 0; r < system_.RelationCount(); ++r) {
    const auto* begin = system_.RelationBegin(r);
    const auto* end = system_.RelationEnd(r);
    const bool spans =
        std::any_of(begin, end, [&](const auto& term) { return blockOf_[term.index] != blockOf_[begin->index]; });
    if (!spans) continue;
    spanning_.push_back(r);
    weightedStart_.push_back(weightedStart_.back() + (end - begin));
  }
  weightedTerms_.resize(weightedStart_.back());
  const auto m = static_cast<std::size_t>(spanning_.size());
  gramFactors_.resize(m * m);
  gramPivots_.resize(m);
  deficit_.resize(m);
}

bool UnitBlockPreconditioner::Setup(double gamma, const double* errorWeights) {
  std::atomic<bool> singular{false};
  system_.pool().ForEachRange(BlockCount(), kBlocksPerChunk, [&](int64_t begin, int64_t end, int thread) {
    BlockScratch& scratch = blockScratch_[thread];
    for (int64_t b = begin; b < end; ++b) {
      const auto s = static_cast<int32_t>(blockStart_[b + 1] - blockStart_[b]);
      double* a = scratch.matrix.data();
      std::fill(a, a + static_cast<int64_t>(s) * s, 0.0);
      for (int32_t row = 0; row < s; ++row) {
        a[row * s + row] = 1;
        const int32_t i = members_[blockStart_[b] + row];
        for (const auto* term = system_.RowBegin(i); term != system_.RowEnd(i); ++term) {
          for (int64_t e = system_.ReadStart(term->index); e < system_.ReadStart(term->index + 1); ++e) {
            const int32_t k = system_.ReadPosition(e);
            if (blockOf_[k] != b) continue;
            a[row * s + placeInBlock_[k]] -= gamma * term->coefficient * system_.RateDerivative(e);
          }
        }
      }
      if (!Invert(a, inverses_.data() + matrixStart_[b], s)) singular = true;
    }
  });
  if (singular) return false;
  if (spanning_.empty()) return true;
  // S^2 C^T per relation, and C S^2 C^T. Spanning relations are few (one
  // per moiety of the base model at most, in an extended model), so their
  // products are formed by merging their sorted terms.
  const auto m = static_cast<int32_t>(spanning_.size());
  // The correction does not change when S is scaled as a whole; scaled to
  // its largest entry, the squares of tolerances as small as 1e-290 do not
  // vanish.
  double largest = 0;
  for (int32_t a = 0; a < m; ++a) {
    for (const auto* term = system_.RelationBegin(spanning_[a]); term != system_.RelationEnd(spanning_[a]); ++term) {
      largest = std::max(largest, 1.0 / errorWeights[term->index]);
    }
  }
  for (int32_t a = 0; a < m; ++a) {
    const auto* term = system_.RelationBegin(spanning_[a]);
    double* weighted = weightedTerms_.data() + weightedStart_[a];
    for (int64_t t = 0; t < weightedStart_[a + 1] - weightedStart_[a]; ++t, ++term) {
      const double tolerance = 1.0 / (errorWeights[term->index] * largest);
      weighted[t] = term->coefficient * tolerance * tolerance;
    }
  }
  for (int32_t a = 0; a < m; ++a) {
    for (int32_t b = 0; b < m; ++b) {
      const auto* first = system_.RelationBegin(spanning_[a]);
      const auto* firstEnd = system_.RelationEnd(spanning_[a]);
      const auto* second = system_.RelationBegin(spanning_[b]);
      const auto* secondEnd = system_.RelationEnd(spanning_[b]);
      const double* weighted = weightedTerms_.data() + weightedStart_[b];
      double sum = 0;
      while (first != firstEnd && second != secondEnd) {
        if (first->index < second->index) {
          ++first;
        } else if (second->index < first->index) {
          ++second;
          ++weighted;
        } else {
          sum += first->coefficient * *weighted;
          ++first;
          ++second;
          ++weighted;
        }
      }
      gramFactors_[static_cast<std::size_t>(a) * m + b] = sum;
    }
  }
  return Factor(gramFactors_.data(), gramPivots_.data(), m);
}

void UnitBlockPreconditioner::Solve(const double* r, double* z) const {
  system_.pool().ForEachRange(BlockCount(), kBlocksPerChunk, [&](int64_t begin, int64_t end, int thread) {
    double* x = blockScratch_[thread].vector.data();
    for (int64_t b = begin; b < end; ++b) {
      const auto s = static_cast<int32_t>(blockStart_[b + 1] - blockStart_[b]);
      const int32_t* members = members_.data() + blockStart_[b];
      const double* inverse = inverses_.data() + matrixStart_[b];
      for (int32_t row = 0; row < s; ++row) x[row] = r[members[row]];
      for (int32_t row = 0; row < s; ++row) {
        double sum = 0;
        for (int32_t column = 0; column < s; ++column) sum += inverse[row * s + column] * x[column];
        z[members[row]] = sum;
      }
    }
  });
  if (!spanning_.empty()) RestoreRelations(r, z);
}

void UnitBlockPreconditioner::RestoreRelations(const double* r, double* z) const {
  ThreadPool& pool = system_.pool();
  const auto m = static_cast<int32_t>(spanning_.size());
  for (int32_t a = 0; a < m; ++a) {
    const auto* terms = system_.RelationBegin(spanning_[a]);
    const int64_t count = weightedStart_[a + 1] - weightedStart_[a];
    // The sum per chunk, added in chunk order: the same bits on any number
    // of threads.
    std::vector<double> sums(static_cast<std::size_t>((count + kTermsPerChunk - 1) / kTermsPerChunk), 0.0);
    pool.ForEachRange(count, kTermsPerChunk, [&](int64_t begin, int64_t end, int) {
      double sum = 0;
      for (int64_t t = begin; t < end; ++t) sum += terms[t].coefficient * (r[terms[t].index] - z[terms[t].index]);
      sums[static_cast<std::size_t>(begin / kTermsPerChunk)] = sum;
    });
    double deficit = 0;
    for (const double sum : sums) deficit += sum;
    deficit_[a] = deficit;
  }
  SolveFactored(gramFactors_.data(), gramPivots_.data(), m, deficit_.data());
  // One relation at a time: the positions of one relation are distinct, so
  // its chunks write apart.
  for (int32_t a = 0; a < m; ++a) {
    const auto* terms = system_.RelationBegin(spanning_[a]);
    const double* weighted = weightedTerms_.data() + weightedStart_[a];
    const double multiplier = deficit_[a];
    pool.ForEachRange(weightedStart_[a + 1] - weightedStart_[a], kTermsPerChunk, [&](int64_t begin, int64_t end, int) {
      for (int64_t t = begin; t < end; ++t) z[terms[t].index] += weighted[t] * multiplier;
    });
  }
}

}  // namespace plexa
