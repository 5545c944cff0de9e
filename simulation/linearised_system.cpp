/*
 * Expands the compressed rows of the sparse linearisation into dense row-major matrices, one
 * matrix after the other. All derivatives come from LineariseSparse; here entries are only placed,
 * and whatever the sparse form leaves out stays 0.
 */
#include "simulation/linearised_system.h"

#include "simulation/sparse_linearisation.h"

namespace plexa {

LinearisedSystem Linearise(const Model& model, const std::vector<double>& amounts, double derivationFactor) {
  const SparseLinearisation sparse = LineariseSparse(model, amounts, derivationFactor);
  LinearisedSystem linear;
  linear.independent = sparse.independent;
  linear.internal = sparse.internal;
  linear.steps = sparse.steps;
  const std::size_t q = static_cast<std::size_t>(sparse.independent);
  const std::size_t n = static_cast<std::size_t>(sparse.internal);
  const std::size_t s = static_cast<std::size_t>(sparse.steps);
  linear.reducedStoichiometry.assign(q * s, 0.0);
  for (std::size_t i = 0; i < q; ++i) {
    for (int64_t t = sparse.stoichiometryStart[i]; t < sparse.stoichiometryStart[i + 1]; ++t) {
      // Entries of the same row and step add up: two of +1 each give 2.
      linear.reducedStoichiometry[i * s + sparse.stoichiometryStep[t]] += sparse.stoichiometryCoefficient[t];
    }
  }
  linear.link.assign(n * q, 0.0);
  // The first q rows of the link matrix are the identity, as an independent metabolite depends on
  // itself alone.
  for (std::size_t p = 0; p < q; ++p) linear.link[p * q + p] = 1;
  for (std::size_t d = q; d < n; ++d) {
    for (int64_t r = sparse.relationStart[d - q]; r < sparse.relationStart[d - q + 1]; ++r) {
      // Relations are numbered from the first dependent metabolite and enter with their sign
      // turned. With q = 2, metabolite d = 2 reads relation 0, and a coefficient of 1 at position
      // 0 puts -1 into link[4].
      linear.link[d * q + sparse.relationPosition[r]] = -sparse.relationCoefficient[r];
    }
  }
  linear.elasticities.assign(s * n, 0.0);
  for (std::size_t j = 0; j < s; ++j) {
    for (int64_t e = sparse.elasticityStart[j]; e < sparse.elasticityStart[j + 1]; ++e) {
      linear.elasticities[j * n + sparse.elasticityPosition[e]] = sparse.elasticity[e];
    }
  }
  linear.jacobian.assign(q * q, 0.0);
  for (std::size_t i = 0; i < q; ++i) {
    for (int64_t e = sparse.rowStart[i]; e < sparse.rowStart[i + 1]; ++e) {
      linear.jacobian[i * q + sparse.columns[e]] = sparse.values[e];
    }
  }
  return linear;
}

}  // namespace plexa
