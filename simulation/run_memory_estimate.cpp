/*
 * Adds a part common to both linear solvers to one for the chosen solver's matrix.
 */
#include "simulation/run_memory_estimate.h"

#include <algorithm>

#include "model/model.h"

namespace plexa {

int64_t EstimateRunMemory(const Model& model, LinearSolverKind solver, int32_t threads) {
  const int64_t n = model.internalCount;
  const int64_t steps = model.stepCount;
  int64_t reads = 0;
  for (int32_t j = 0; j < model.stepCount; ++j) {
    const Step& step = model.steps[j];
    reads += step.SubstrateCount() + step.ProductCount() + step.ModifierCount();
  }
  // Every entry of the stoichiometry comes from a substrate or a product.
  const int64_t entries = reads;
  int64_t bytes = n * (32 * 8 + 40 + 8 * std::max(1, threads)) + steps * 112 + reads * 12 + entries * 16;
  if (solver == LinearSolverKind::Automatic) {
    solver = model.independentCount <= kDirectSolverLimit ? LinearSolverKind::Direct : LinearSolverKind::Krylov;
  }
  if (solver == LinearSolverKind::Krylov) {
    // The average unit size, at least 1: 1000 metabolites in 100 compartments give 10, so the
    // Krylov part adds 12 + 80 = 92 bytes per metabolite. The inner max keeps the division defined
    // when there are no compartments.
    const int64_t unitSize = std::max<int64_t>(1, n / std::max(1, model.compartmentCount));
    return bytes + n * (12 + 8 * unitSize);
  }
  return bytes + 96 * (n + 2 * reads);
}

}  // namespace plexa
