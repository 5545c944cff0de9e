#pragma once

#include <cstdint>
#include <vector>

#include "simulation/sparse_linearisation.h"

namespace plexa {

class Model;

// The preconditioner of Newton's method on the reduced system for the
// largest models (right preconditioning of GMRES):
//
//   z = M_B^-1 v,
//
// where M_B keeps of the reduced Jacobian M only the entries between the
// independent metabolites of one unit (units as ParseUnitName finds them;
// metabolites outside every unit form one block together), each block a
// small dense matrix factored by LAPACK's LU. Transport between units and
// the coupling through relations that span units are left to GMRES.
class ReducedBlockPreconditioner {
 public:
  explicit ReducedBlockPreconditioner(const Model& model);

  // The number of metabolites in the largest block.
  int32_t LargestBlock() const { return largestBlock_; }

  // Gathers and factors every block of m. False when a block is singular.
  bool Setup(const SparseLinearisation& m);
  // v = M_B^-1 v.
  void Solve(double* v) const;

 private:
  int32_t largestBlock_ = 0;
  // Positions of the members of block b: members_[blockStart_[b] ..
  // blockStart_[b+1]-1]; each position's block and place inside it.
  std::vector<int64_t> blockStart_;
  std::vector<int32_t> members_;
  std::vector<int32_t> blockOf_;
  std::vector<int32_t> placeInBlock_;
  // Block b's LU factors from matrixStart_[b], size s*s column by column,
  // and its pivots from blockStart_[b].
  std::vector<int64_t> matrixStart_;
  std::vector<double> factors_;
  std::vector<int> pivots_;
  mutable std::vector<double> scratch_;
};

}  // namespace plexa
