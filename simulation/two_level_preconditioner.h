#pragma once

#include <memory>
#include <string>
#include <vector>

#include "simulation/reduced_block_preconditioner.h"

namespace plexa {

class CoarseCorrection;
class Model;
class ThreadPool;

// The preconditioner of Newton's method on the reduced system for the
// largest models: the unit blocks, then the coarse correction of what they
// leave, one step of a two-level method,
//
//   z = M_B^-1 v,   z += P Mc^-1 P^T (v - M z),
//
// so that GMRES meets neither a unit's own chemistry (the blocks) nor
// transport over long distances (the coarse level).
class TwoLevelPreconditioner {
 public:
  TwoLevelPreconditioner(const Model& model, ThreadPool& pool);
  ~TwoLevelPreconditioner();

  int32_t LargestBlock() const { return blocks_.LargestBlock(); }
  // The coarse system's size; 0 before the first Setup.
  int32_t CoarseSize() const;

  // False, with the reason in error, when a block or the coarse system is
  // singular. m must outlive the Solves that follow.
  bool Setup(const SparseLinearisation& m, std::string& error);
  // v = the preconditioned v.
  bool Solve(double* v);

 private:
  const Model& model_;
  ThreadPool& pool_;
  ReducedBlockPreconditioner blocks_;
  std::unique_ptr<CoarseCorrection> coarse_;
  const SparseLinearisation* m_ = nullptr;
  std::vector<double> rhs_;
  std::vector<double> residual_;
};

}  // namespace plexa
