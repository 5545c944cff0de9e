#include "simulation/reduced_steady_system.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace plexa {
namespace {

// A sum that keeps the rounding error of each addition (Neumaier's
// compensated summation). A relation that spans a grid sums millions of
// amounts near 1; summed plainly, the dependent amount it leaves would be
// off by the rounding of the partial sums, some 1e-8 at a million units,
// and F would be as noisy: more than the resolution of a steady state.
class CompensatedSum {
 public:
  explicit CompensatedSum(double first) : sum_(first) {}
  void Add(double term) {
    const double sum = sum_ + term;
    compensation_ += std::fabs(sum_) >= std::fabs(term) ? (sum_ - sum) + term : (term - sum) + sum_;
    sum_ = sum;
  }
  double Value() const { return sum_ + compensation_; }

 private:
  double sum_;
  double compensation_ = 0;
};

}  // namespace

ReducedSteadySystem::ReducedSteadySystem(const Model& model, ThreadPool& pool)
    : system_(model, pool),
      linear_(LinearisationStructure(system_)),
      full_(static_cast<std::size_t>(system_.InternalCount())),
      derivatives_(static_cast<std::size_t>(system_.InternalCount())) {
  system_.InitialState(full_.data());
  const int32_t q = linear_.independent;
  totals_.resize(static_cast<std::size_t>(linear_.internal - q));
  for (int32_t d = q; d < linear_.internal; ++d) {
    CompensatedSum total(full_[d]);
    for (int64_t r = linear_.relationStart[d - q]; r < linear_.relationStart[d - q + 1]; ++r) {
      total.Add(linear_.relationCoefficient[r] * full_[linear_.relationPosition[r]]);
    }
    totals_[d - q] = total.Value();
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
    CompensatedSum amount(totals_[d - q]);
    for (int64_t r = linear_.relationStart[d - q]; r < linear_.relationStart[d - q + 1]; ++r) {
      amount.Add(-linear_.relationCoefficient[r] * y[linear_.relationPosition[r]]);
    }
    full_[d] = amount.Value();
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
