#include "simulation/linearised_system.h"

#include <cmath>

#include "model/model.h"
#include "simulation/reaction_system.h"
#include "simulation/step_rates.h"

namespace plexa {

LinearisedSystem Linearise(const Model& model, const std::vector<double>& amounts, double derivationFactor) {
  LinearisedSystem linear;
  const int32_t q = linear.independent = model.independentCount;
  const int32_t n = linear.internal = model.internalCount;
  const int32_t s = linear.steps = model.stepCount;
  const std::size_t sz = static_cast<std::size_t>(s), nz = static_cast<std::size_t>(n);
  const std::size_t qz = static_cast<std::size_t>(q);
  ReactionSystem system(model);

  linear.reducedStoichiometry.assign(qz * sz, 0.0);
  for (int32_t i = 0; i < q; ++i) {
    for (const auto* term = system.RowBegin(i); term != system.RowEnd(i); ++term) {
      linear.reducedStoichiometry[i * sz + term->index] += term->coefficient;
    }
  }
  linear.link.assign(nz * qz, 0.0);
  for (int32_t p = 0; p < q; ++p) linear.link[p * qz + p] = 1;
  for (int32_t d = q; d < n; ++d) {
    for (const auto* term = system.RelationBegin(d); term != system.RelationEnd(d); ++term) {
      linear.link[d * qz + term->index] = -term->coefficient;
    }
  }

  double meanAmount = 0;
  for (int32_t p = 0; p < n; ++p) meanAmount += std::fabs(amounts[p]);
  meanAmount = n > 0 && meanAmount > 0 ? meanAmount / n : 1;
  linear.elasticities.assign(sz * nz, 0.0);
  std::vector<double> shifted = amounts;
  // Each rate reads few metabolites; the rest of its row stays 0.
  system.SetState(amounts.data());
  system.ComputeRates();
  system.ComputeRateDerivatives();
  for (int32_t j = 0; j < s; ++j) {
    for (int64_t e = system.ReadStart(j); e < system.ReadStart(j + 1); ++e) {
      const int32_t p = system.ReadPosition(e);
      const double step = derivationFactor * (amounts[p] != 0 ? std::fabs(amounts[p]) : meanAmount);
      shifted[p] = amounts[p] + step;
      const long double up = StepRate(model, shifted.data(), j);
      shifted[p] = amounts[p] - step;
      const long double down = StepRate(model, shifted.data(), j);
      shifted[p] = amounts[p];
      linear.elasticities[j * nz + p] = static_cast<double>((up - down) / (2 * static_cast<long double>(step)));
    }
  }

  // J = NR (E L), in two products that skip the zeros of the sparse factors.
  std::vector<double> elasticityLink(sz * qz, 0.0);
  for (std::size_t j = 0; j < sz; ++j) {
    for (std::size_t p = 0; p < nz; ++p) {
      const double e = linear.elasticities[j * nz + p];
      if (e == 0) continue;
      for (std::size_t k = 0; k < qz; ++k) elasticityLink[j * qz + k] += e * linear.link[p * qz + k];
    }
  }
  linear.jacobian.assign(qz * qz, 0.0);
  for (std::size_t i = 0; i < qz; ++i) {
    for (std::size_t j = 0; j < sz; ++j) {
      const double c = linear.reducedStoichiometry[i * sz + j];
      if (c == 0) continue;
      for (std::size_t k = 0; k < qz; ++k) linear.jacobian[i * qz + k] += c * elasticityLink[j * qz + k];
    }
  }
  return linear;
}

}  // namespace plexa
