#include "simulation/reduced_block_preconditioner.h"

#include <algorithm>
#include <unordered_map>

#include "model/model.h"
#include "simulation/unit_names.h"

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda, const int* ipiv,
             double* b, const int* ldb, int* info, std::size_t transLength);
}

namespace plexa {

ReducedBlockPreconditioner::ReducedBlockPreconditioner(const Model& model) {
  const int32_t q = model.independentCount;
  blockOf_.resize(static_cast<std::size_t>(q));
  placeInBlock_.resize(static_cast<std::size_t>(q));
  std::unordered_map<int64_t, int32_t> blockOfUnit;
  std::vector<int32_t> sizes;
  for (int32_t p = 0; p < q; ++p) {
    const UnitOfName unit = ParseUnitName(model.metabolites[model.rowOrder[p]].name.view());
    const auto [found, added] = blockOfUnit.emplace(unit.Key(), static_cast<int32_t>(sizes.size()));
    if (added) sizes.push_back(0);
    blockOf_[p] = found->second;
    placeInBlock_[p] = sizes[found->second]++;
  }
  blockStart_.assign(sizes.size() + 1, 0);
  matrixStart_.assign(sizes.size() + 1, 0);
  for (std::size_t b = 0; b < sizes.size(); ++b) {
    blockStart_[b + 1] = blockStart_[b] + sizes[b];
    matrixStart_[b + 1] = matrixStart_[b] + static_cast<int64_t>(sizes[b]) * sizes[b];
    largestBlock_ = std::max(largestBlock_, sizes[b]);
  }
  members_.resize(static_cast<std::size_t>(q));
  for (int32_t p = 0; p < q; ++p) members_[blockStart_[blockOf_[p]] + placeInBlock_[p]] = p;
  factors_.assign(static_cast<std::size_t>(matrixStart_.back()), 0.0);
  pivots_.assign(static_cast<std::size_t>(q), 0);
  scratch_.resize(static_cast<std::size_t>(largestBlock_));
}

bool ReducedBlockPreconditioner::Setup(const SparseLinearisation& m) {
  std::fill(factors_.begin(), factors_.end(), 0.0);
  const int32_t q = m.independent;
  for (int32_t i = 0; i < q; ++i) {
    const int32_t b = blockOf_[i];
    const int64_t s = blockStart_[b + 1] - blockStart_[b];
    double* block = &factors_[matrixStart_[b]];
    for (int64_t e = m.rowStart[i]; e < m.rowStart[i + 1]; ++e) {
      const int64_t column = m.columns[e];
      if (blockOf_[column] != b) continue;
      block[placeInBlock_[column] * s + placeInBlock_[i]] = m.values[e];
    }
  }
  const int64_t blocks = static_cast<int64_t>(blockStart_.size()) - 1;
  for (int64_t b = 0; b < blocks; ++b) {
    const int s = static_cast<int>(blockStart_[b + 1] - blockStart_[b]);
    int info = 0;
    dgetrf_(&s, &s, &factors_[matrixStart_[b]], &s, &pivots_[blockStart_[b]], &info);
    if (info != 0) return false;
  }
  return true;
}

void ReducedBlockPreconditioner::Solve(double* v) const {
  const int64_t blocks = static_cast<int64_t>(blockStart_.size()) - 1;
  const int one = 1;
  for (int64_t b = 0; b < blocks; ++b) {
    const int s = static_cast<int>(blockStart_[b + 1] - blockStart_[b]);
    for (int k = 0; k < s; ++k) scratch_[k] = v[members_[blockStart_[b] + k]];
    int info = 0;
    dgetrs_("N", &s, &one, &factors_[matrixStart_[b]], &s, &pivots_[blockStart_[b]], scratch_.data(), &s, &info, 1);
    for (int k = 0; k < s; ++k) v[members_[blockStart_[b] + k]] = scratch_[k];
  }
}

}  // namespace plexa
