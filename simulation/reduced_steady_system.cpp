#include "simulation/reduced_steady_system.h"

#include <algorithm>

#include "model/model.h"

namespace plexa {

ReducedSteadySystem::ReducedSteadySystem(const Model& model, ThreadPool& pool)
    : system_(model, pool),
      linear_(LinearisationStructure(system_)),
      full_(static_cast<std::size_t>(system_.InternalCount())),
      derivatives_(static_cast<std::size_t>(system_.InternalCount())) {
  system_.InitialState(full_.data());
  const int32_t q = linear_.independent;
  totals_.resize(static_cast<std::size_t>(linear_.internal - q));
  for (int32_t d = q; d < linear_.internal; ++d) {
    double total = full_[d];
    for (int64_t r = linear_.relationStart[d - q]; r < linear_.relationStart[d - q + 1]; ++r) {
      total += linear_.relationCoefficient[r] * full_[linear_.relationPosition[r]];
    }
    totals_[d - q] = total;
  }
}

void ReducedSteadySystem::InitialState(double* y) const {
  std::vector<double> full(static_cast<std::size_t>(system_.InternalCount()));
  system_.InitialState(full.data());
  std::copy(full.begin(), full.begin() + linear_.independent, y);
}

int32_t ReducedSteadySystem::Evaluate(const double* y) {
  const int32_t q = linear_.independent;
  std::copy(y, y + q, full_.begin());
  for (int32_t d = q; d < linear_.internal; ++d) {
    double amount = totals_[d - q];
    for (int64_t r = linear_.relationStart[d - q]; r < linear_.relationStart[d - q + 1]; ++r) {
      amount -= linear_.relationCoefficient[r] * y[linear_.relationPosition[r]];
    }
    full_[d] = amount;
  }
  system_.SetState(full_.data());
  return system_.ComputeRates();
}

void ReducedSteadySystem::Function(double* f) const {
  // The system's derivatives cover every internal metabolite; the
  // dependent ones' are not equations of the reduced form.
  system_.Derivatives(derivatives_.data());
  std::copy(derivatives_.begin(), derivatives_.begin() + linear_.independent, f);
}

const SparseLinearisation& ReducedSteadySystem::Jacobian() {
  system_.ComputeRateDerivatives();
  for (std::size_t e = 0; e < linear_.elasticity.size(); ++e) {
    linear_.elasticity[e] = system_.RateDerivative(static_cast<int64_t>(e));
  }
  AssembleJacobian(linear_);
  return linear_;
}

}  // namespace plexa
