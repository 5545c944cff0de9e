#pragma once

#include <cstdint>
#include <vector>

namespace plexa {

class ReactionSystem;

// The preconditioner of the Krylov solver: P = I - gamma * J_B, where J_B
// keeps of the Jacobian of the reduced system only the entries between the
// independent metabolites of one unit (units as ParseUnitName finds them;
// metabolites outside every unit form one block together). Transport
// between units and the coupling through the conservation relations are
// left to the Krylov iteration. Each block is a small dense matrix, factored
// by LU with partial pivoting.
class UnitBlockPreconditioner {
 public:
  explicit UnitBlockPreconditioner(const ReactionSystem& system);

  // The number of metabolites in the largest block.
  int32_t LargestBlock() const { return largestBlock_; }
  int64_t BlockCount() const { return static_cast<int64_t>(blockStart_.size()) - 1; }

  // Forms and factors every block from the rate derivatives the system
  // holds. Returns false when a block is singular.
  bool Setup(double gamma);
  // z = P^-1 r.
  void Solve(const double* r, double* z) const;

 private:
  const ReactionSystem& system_;
  int32_t largestBlock_ = 0;
  // Positions of the members of block b: members_[blockStart_[b] ..
  // blockStart_[b+1]-1]; each position's block and place inside it.
  std::vector<int64_t> blockStart_;
  std::vector<int32_t> members_;
  std::vector<int32_t> blockOf_;
  std::vector<int32_t> placeInBlock_;
  // Block b's factors start at matrixStart_[b], size s*s row by row.
  std::vector<int64_t> matrixStart_;
  std::vector<double> factors_;
  std::vector<int32_t> pivots_;
};

}  // namespace plexa
