#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "simulation/sparse_linearisation.h"

namespace plexa {

class JacobianFactors;
struct UnitBlocks;

// The coarse level of Newton's linear systems on the largest grids. The
// unit blocks leave transport between units to GMRES, and an error that
// spreads smoothly over many units is damped by neither: GMRES then needs
// iterations in proportion to the grid's width, too many for a grid of a
// thousand cells a side. Here neighbouring units (those M couples) are
// merged into aggregates, again and again until the coarse system is small,
// each metabolite maps to the same place in its aggregate (P), and the
// Galerkin product solves for the smooth errors:
//
//   Mc = P^T M P (by sparse LU),   z += P Mc^-1 P^T r.
//
// Rows of M that couple one unit with a great many (a conservation relation
// that spans the grid) take part in Mc but do not make units neighbours.
class CoarseCorrection {
 public:
  // Aggregation stops once the coarse system has at most this many
  // unknowns: its sparse LU then costs a fraction of a Newton iteration.
  static constexpr int64_t kSizeLimit = 1 << 17;

  // blocks: the units of M's positions; m: M's pattern.
  CoarseCorrection(const UnitBlocks& blocks, const SparseLinearisation& m, int64_t sizeLimit = kSizeLimit);
  ~CoarseCorrection();
  CoarseCorrection(const CoarseCorrection&) = delete;
  CoarseCorrection& operator=(const CoarseCorrection&) = delete;

  int32_t Size() const { return size_; }
  // Each position's coarse position (P maps coarse position c to every
  // position i with CoarseOf()[i] == c).
  const std::vector<int32_t>& CoarseOf() const { return coarseOf_; }

  // Forms and factors Mc from m's values (m of the pattern given above).
  // False, with the reason in error, when Mc is singular.
  bool Setup(const SparseLinearisation& m, std::string& error);
  // z += P Mc^-1 P^T r.
  bool Correct(const double* r, double* z);

 private:
  void BuildPattern(const SparseLinearisation& m);

  int32_t size_ = 0;
  // Each fine position's coarse position.
  std::vector<int32_t> coarseOf_;
  // Each entry of M's pattern: its entry of Mc.
  std::vector<int32_t> coarseEntryOf_;
  SparseLinearisation coarse_;
  std::unique_ptr<JacobianFactors> factors_;
  std::vector<double> coarseResidual_;
  std::vector<double> coarseSolution_;
};

}  // namespace plexa
