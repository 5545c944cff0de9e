/*
 * Applies the unit blocks and then a coarse correction to one vector in place. Setup prepares both
 * levels from the same matrix and keeps a pointer to it, which Solve uses to form the residual
 * between the two levels, so Solve needs a successful Setup first.
 */
#include "simulation/two_level_preconditioner.h"

#include <algorithm>

#include "model/model.h"
#include "simulation/coarse_correction.h"
#include "simulation/unit_blocks.h"

namespace plexa {
TwoLevelPreconditioner::TwoLevelPreconditioner(const Model& model, ThreadPool& pool)
    : model_(model), pool_(pool), blocks_(model) {}

// Defined here because unique_ptr can only delete a complete CoarseCorrection, which the header
// merely declares.
TwoLevelPreconditioner::~TwoLevelPreconditioner() = default;

int32_t TwoLevelPreconditioner::CoarseSize() const { return coarse_ ? coarse_->Size() : 0; }

bool TwoLevelPreconditioner::Setup(const SparseLinearisation& m, std::string& error) {
  if (!blocks_.Setup(m)) {
    error = "a unit's block of the Jacobian is singular";
    return false;
  }
  // The pattern of M is the same at every state, so the aggregates are
  // formed once.
  if (!coarse_) coarse_ = std::make_unique<CoarseCorrection>(GroupPositionsByUnit(model_, m.independent), m);
  m_ = &m;
  rhs_.resize(static_cast<std::size_t>(m.independent));
  residual_.resize(static_cast<std::size_t>(m.independent));
  return coarse_->Setup(m, error);
}

bool TwoLevelPreconditioner::Solve(double* v) {
  // The block solve overwrites v, yet the residual still needs the original right-hand side.
  std::copy(v, v + rhs_.size(), rhs_.begin());
  blocks_.Solve(v);
  MultiplyJacobian(*m_, v, residual_.data(), pool_);
  for (std::size_t i = 0; i < rhs_.size(); ++i) residual_[i] = rhs_[i] - residual_[i];
  return coarse_->Correct(residual_.data(), v);
}

}  // namespace plexa
