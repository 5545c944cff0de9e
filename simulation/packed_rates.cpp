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
    if (type->rate == &rate_laws::Evaluate<rate_laws::formulas::MassActionIrreversible>) {
      record.law = Law::MassActionIrreversible;
      parameters = 1;
    } else if (type->rate == &rate_laws::Evaluate<rate_laws::formulas::MassActionReversible>) {
      record.law = Law::MassActionReversible;
      parameters = 2;
    } else if (type->rate == &rate_laws::Evaluate<rate_laws::formulas::HenriMichaelisMenten>) {
      record.law = Law::HenriMichaelisMenten;
      parameters = 2;
    } else if (type->rate == &rate_laws::Evaluate<rate_laws::formulas::ReversibleMichaelisMenten>) {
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
}

long double PackedRates::Rate(int32_t r, const double* amounts) const {
  return Evaluate(records_[r], [amounts](int32_t position) { return amounts[position]; });
}

long double PackedRates::PerturbedRate(int32_t r, const double* amounts, int32_t perturbed, double value) const {
  return Evaluate(records_[r], [=](int32_t position) { return position == perturbed ? value : amounts[position]; });
}

template <typename Amount>
struct PackedRates::RecordView {
  using Value = long double;

  int32_t s(int i) const { return record.substrates[i]; }
  int32_t pr(int i) const { return record.products[i]; }
  int SubstrateCount() const { return record.substrateCount; }
  int ProductCount() const { return record.productCount; }
  Value x(int32_t position) const { return amountAt(position); }
  Value vol(int32_t position) const { return volumes[position]; }
  Value Concentration(int32_t position) const { return x(position) / vol(position); }
  Value p(int i) const { return parameters[i]; }

  const Record& record;
  const double* parameters;
  const double* volumes;
  Amount amountAt;
};

template <typename Amount>
long double PackedRates::Evaluate(const Record& record, Amount amountAt) const {
  const RecordView<Amount> view{record, parameters_.data() + record.firstParameter, volumes_.data(), amountAt};
  switch (record.law) {
    case Law::MassActionIrreversible:
      return rate_laws::formulas::MassActionIrreversible::Rate(view);
    case Law::MassActionReversible:
      return rate_laws::formulas::MassActionReversible::Rate(view);
    case Law::HenriMichaelisMenten:
      return rate_laws::formulas::HenriMichaelisMenten::Rate(view);
    case Law::ReversibleMichaelisMenten:
      return rate_laws::formulas::ReversibleMichaelisMenten::Rate(view);
  }
  return 0;
}

}  // namespace plexa
