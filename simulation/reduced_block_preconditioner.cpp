/*
 * Approximates a solve with a sparse matrix by keeping only the entries whose row and column lie
 * in the same unit, which leaves independent dense blocks. The constructor fixes the block layout
 * from the model, Setup fills and LU-factors the blocks with LAPACK, and Solve applies the factors
 * in place, so it needs a Setup that returned true.
 */
#include "simulation/reduced_block_preconditioner.h"

#include <algorithm>

#include "model/model.h"
#include "simulation/unit_blocks.h"

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
// The last argument is the hidden length that Fortran compilers expect for the character argument
// trans.
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda, const int* ipiv,
             double* b, const int* ldb, int* info, std::size_t transLength);
}

namespace plexa {

ReducedBlockPreconditioner::ReducedBlockPreconditioner(const Model& model) {
  UnitBlocks units = GroupPositionsByUnit(model, model.independentCount);
  blockStart_ = std::move(units.blockStart);
  members_ = std::move(units.members);
  blockOf_ = std::move(units.blockOf);
  placeInBlock_ = std::move(units.placeInBlock);
  largestBlock_ = units.largest;
  const auto blocks = static_cast<int64_t>(blockStart_.size()) - 1;
  // Blocks of sizes 2 and 3 start at 0 and 4, with 13 values in all.
  matrixStart_.assign(static_cast<std::size_t>(blocks) + 1, 0);
  for (int64_t b = 0; b < blocks; ++b) {
    const int64_t size = blockStart_[b + 1] - blockStart_[b];
    matrixStart_[b + 1] = matrixStart_[b] + size * size;
  }
  factors_.assign(static_cast<std::size_t>(matrixStart_.back()), 0.0);
  pivots_.assign(members_.size(), 0);
  scratch_.resize(static_cast<std::size_t>(largestBlock_));
}

bool ReducedBlockPreconditioner::Setup(const SparseLinearisation& m) {
  // The factorisation overwrote the blocks, and entries absent from the sparse matrix must be
  // zero.
  std::fill(factors_.begin(), factors_.end(), 0.0);
  const int32_t q = m.independent;
  for (int32_t i = 0; i < q; ++i) {
    const int32_t b = blockOf_[i];
    const int64_t s = blockStart_[b + 1] - blockStart_[b];
    double* block = &factors_[matrixStart_[b]];
    for (int64_t e = m.rowStart[i]; e < m.rowStart[i + 1]; ++e) {
      const int64_t column = m.columns[e];
      if (blockOf_[column] != b) continue;
      // LAPACK stores by column: in a block of size 3, row 1 of column 2 is element 7.
      block[placeInBlock_[column] * s + placeInBlock_[i]] = m.values[e];
    }
  }
  const int64_t blocks = static_cast<int64_t>(blockStart_.size()) - 1;
  for (int64_t b = 0; b < blocks; ++b) {
    const int s = static_cast<int>(blockStart_[b + 1] - blockStart_[b]);
    int info = 0;
    dgetrf_(&s, &s, &factors_[matrixStart_[b]], &s, &pivots_[blockStart_[b]], &info);
    // A zero pivot leaves this block singular and the later ones unfactored.
    if (info != 0) return false;
  }
  return true;
}

void ReducedBlockPreconditioner::Solve(double* v) const {
  const int64_t blocks = static_cast<int64_t>(blockStart_.size()) - 1;
  const int one = 1;
  for (int64_t b = 0; b < blocks; ++b) {
    const int s = static_cast<int>(blockStart_[b + 1] - blockStart_[b]);
    // A unit's members may be scattered over v, so they are gathered for the solve and written
    // back afterwards. scratch_ is shared, so calls on one object must not overlap.
    for (int k = 0; k < s; ++k) scratch_[k] = v[members_[blockStart_[b] + k]];
    int info = 0;
    dgetrs_("N", &s, &one, &factors_[matrixStart_[b]], &s, &pivots_[blockStart_[b]], scratch_.data(), &s, &info, 1);
    for (int k = 0; k < s; ++k) v[members_[blockStart_[b] + k]] = scratch_[k];
  }
}

}  // namespace plexa
