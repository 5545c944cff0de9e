#pragma once

#include <cstdint>
#include <vector>

namespace plexa {

class ReactionSystem;

// The preconditioner of the Krylov solver (left preconditioning of GMRES):
//
//   z = Q P^-1 r,   P = I - gamma * J_B,
//
// where J_B keeps of the Jacobian only the entries between the metabolites
// of one unit (units as ParseUnitName finds them; metabolites outside every
// unit form one block together), each block a small dense matrix kept as
// its inverse. Transport between units is left to the
// Krylov iteration.
//
// Q keeps the conservation relations that span more than one block. GMRES
// builds its correction from preconditioned vectors, and for the method to
// keep a relation's total to rounding the correction must not change it:
// C z = C r for every relation row C. A relation inside one block has that
// from P alone (C J_B = 0 there, as C N = 0); one that spans blocks loses
// the transport terms J_B drops, so Q adds the smallest change in the error
// weights' norm that restores it:
//
//   z <- z + S^2 C^T (C S^2 C^T)^-1 C (r - z),
//
// with S the diagonal of the tolerances (1 / error weight) and C the
// spanning relations' rows.
class UnitBlockPreconditioner {
 public:
  explicit UnitBlockPreconditioner(const ReactionSystem& system);

  // The number of metabolites in the largest block.
  int32_t LargestBlock() const { return largestBlock_; }
  int64_t BlockCount() const { return static_cast<int64_t>(blockStart_.size()) - 1; }
  // The conservation relations whose metabolites lie in more than one block.
  int32_t SpanningRelationCount() const { return static_cast<int32_t>(spanning_.size()); }

  // Forms and factors every block from the rate derivatives the system
  // holds, and the relations' correction from the error weights (one per
  // internal metabolite; unread, and may be null, when no relation spans
  // blocks). Returns false when a block is singular.
  bool Setup(double gamma, const double* errorWeights);
  // z = Q P^-1 r.
  void Solve(const double* r, double* z) const;

 private:
  void FindSpanningRelations();
  void RestoreRelations(const double* r, double* z) const;

  const ReactionSystem& system_;
  int32_t largestBlock_ = 0;
  // Positions of the members of block b: members_[blockStart_[b] ..
  // blockStart_[b+1]-1]; each position's block and place inside it.
  std::vector<int64_t> blockStart_;
  std::vector<int32_t> members_;
  std::vector<int32_t> blockOf_;
  std::vector<int32_t> placeInBlock_;
  // Block b's inverse starts at matrixStart_[b], size s*s row by row.
  std::vector<int64_t> matrixStart_;
  std::vector<double> inverses_;
  // Per thread of the pool, room for one block's matrix and vector.
  struct BlockScratch {
    std::vector<double> matrix;
    std::vector<double> vector;
  };
  mutable std::vector<BlockScratch> blockScratch_;
  // The spanning relations (indices of the system's relations), the terms
  // of each weighted by S^2 (in the order of the relation's terms), and
  // the factors of C S^2 C^T.
  std::vector<int32_t> spanning_;
  std::vector<int64_t> weightedStart_;
  std::vector<double> weightedTerms_;
  std::vector<double> gramFactors_;
  std::vector<int32_t> gramPivots_;
  mutable std::vector<double> deficit_;
};

}  // namespace plexa
