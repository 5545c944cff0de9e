#include "simulation/packed_rates.h"

#include "model/kinetic_type.h"
#include "model/model.h"
#include "model/rate_laws.h"

namespace plexa {
namespace {

constexpr int kMostReactants = 3;

}  // namespace

PackedRates::PackedRates(const Model& model) : recordOfStep_(model.stepCount, -1), volumes_(model.metaboliteCount) {
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    volumes_[model.rowPosition[m]] = model.compartments[model.metabolites[m].compartment].volume;
  }
  for (int32_t j = 0; j < model.stepCount; ++j) {
    const Step& step = model.steps[j];
    const KineticType* type = step.kineticType;
    if (type == nullptr) continue;
    Record record{};
    int32_t parameters = 0;
    if (type->rate == &rate_laws::MassActionIrreversible) {
      record.law = Law::MassActionIrreversible;
      parameters = 1;
    } else if (type->rate == &rate_laws::MassActionReversible) {
      record.law = Law::MassActionReversible;
      parameters = 2;
    } else if (type->rate == &rate_laws::HenriMichaelisMenten) {
      record.law = Law::HenriMichaelisMenten;
      parameters = 2;
    } else if (type->rate == &rate_laws::ReversibleMichaelisMenten) {
      record.law = Law::ReversibleMichaelisMenten;
      parameters = 4;
    } else {
      continue;
    }
    // A step short of what its type reads keeps the general path, which
    // gives NaN.
    auto holds = [](int32_t entries, int32_t needed) { return needed == AnyNumber || entries >= needed; };
    if (!holds(step.SubstrateCount(), type->substrateCount) || !holds(step.ProductCount(), type->productCount) ||
        !holds(step.ModifierCount(), type->modifierCount) || !holds(step.ParameterCount(), type->parameterCount)) {
      continue;
    }
    const bool massAction = record.law == Law::MassActionIrreversible || record.law == Law::MassActionReversible;
    const int32_t substrates = massAction ? step.SubstrateCount() : 1;
    const int32_t products = record.law == Law::MassActionReversible ? step.ProductCount()
                             : record.law == Law::ReversibleMichaelisMenten ? 1
                                                                           : 0;
    if (substrates > kMostReactants || products > kMostReactants || step.SubstrateCount() < substrates ||
        step.ProductCount() < products || step.ParameterCount() < parameters) {
      continue;
    }
    record.substrateCount = static_cast<int8_t>(substrates);
    record.productCount = static_cast<int8_t>(products);
    for (int i = 0; i < substrates; ++i) record.substrates[i] = model.rowPosition[step.substrates[i]];
    for (int i = 0; i < products; ++i) record.products[i] = model.rowPosition[step.products[i]];
    record.firstParameter = static_cast<int64_t>(parameters_.size());
    for (int i = 0; i < parameters; ++i) parameters_.push_back(step.parameters[i]);
    recordOfStep_[j] = static_cast<int32_t>(records_.size());
    records_.push_back(record);
  }
  // The lists live as long as the run; built by doubling, they would keep
  // up to twice their size.
  records_.shrink_to_fit();
  parameters_.shrink_to_fit();
}

long double PackedRates::Rate(int32_t r, const double* amounts) const {
  return Evaluate(records_[r], [amounts](int32_t position) { return amounts[position]; });
}

long double PackedRates::PerturbedRate(int32_t r, const double* amounts, int32_t perturbed, double value) const {
  return Evaluate(records_[r], [=](int32_t position) { return position == perturbed ? value : amounts[position]; });
}

template <typename Amount>
long double PackedRates::Evaluate(const Record& record, Amount amountAt) const {
  using Real = long double;
  const double* p = parameters_.data() + record.firstParameter;
  auto amount = [&](int32_t position) { return Real(amountAt(position)); };
  auto volume = [&](int32_t position) { return Real(volumes_[position]); };
  switch (record.law) {
    case Law::MassActionIrreversible:
    case Law::MassActionReversible: {
      Real forward = p[0];
      for (int i = 0; i < record.substrateCount; ++i) {
        forward *= amount(record.substrates[i]) / volume(record.substrates[i]);
      }
      if (record.law == Law::MassActionIrreversible) return forward;
      Real backward = p[1];
      for (int i = 0; i < record.productCount; ++i) backward *= amount(record.products[i]) / volume(record.products[i]);
      return forward - backward;
    }
    case Law::HenriMichaelisMenten: {
      const int32_t s = record.substrates[0];
      const Real Km = p[0], V = p[1];
      return V * amount(s) / (volume(s) * Km + amount(s));
    }
    case Law::ReversibleMichaelisMenten: {
      const int32_t s = record.substrates[0], pr = record.products[0];
      const Real S = amount(s) / (volume(s) * Real(p[0]));
      const Real P = amount(pr) / (volume(pr) * Real(p[1]));
      const Real forward = Real(p[2]) * S - Real(p[3]) * P;
      return forward / (1 + S + P);
    }
  }
  return 0;
}

}  // namespace plexa
