/*
 * Copies what common rate laws read from a step into compact records, and evaluates these with the
 * same formula templates as the general path. The constructor fills the records, the shared
 * parameter list and the volumes by row position; the rate methods then only read them. Values are
 * copied, so a later change to the model's parameters or volumes does not reach the records. Steps
 * that do not fit get no record.
 */
#include "simulation/packed_rates.h"

#include <limits>
#include <optional>

#include "model/kinetic_type.h"
#include "model/model.h"
#include "model/rate_laws.h"

namespace plexa {
namespace {

// The most substrates or products a record takes; AddRecord turns down a step that needs more.
constexpr int kMostReactants = 3;
// A record count that stands for as many entries as the step holds.
constexpr int32_t kAll = -1;

}  // namespace

// A law is recognised by the address of its evaluation function, not by its name. The numbers are
// the parameters, substrates and products its record keeps; a 0 for products means that the
// formula's record holds none.
std::optional<PackedRates::PackedLaw> PackedRates::PackedLawOf(RateFunction rate) {
  using namespace rate_laws::formulas;
  if (rate == &rate_laws::Evaluate<MassActionIrreversible>) return PackedLaw{Law::MassActionIrreversible, 1, kAll, 0};
  if (rate == &rate_laws::Evaluate<MassActionReversible>) return PackedLaw{Law::MassActionReversible, 2, kAll, kAll};
  if (rate == &rate_laws::Evaluate<HenriMichaelisMenten>) return PackedLaw{Law::HenriMichaelisMenten, 2, 1, 0};
  if (rate == &rate_laws::Evaluate<ReversibleMichaelisMenten>) {
    return PackedLaw{Law::ReversibleMichaelisMenten, 4, 1, 1};
  }
  return std::nullopt;
}

PackedRates::PackedRates(const Model& model) : recordOfStep_(model.stepCount, -1), volumes_(model.metaboliteCount) {
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    // Volumes are ordered by row position like the amounts, so one position finds both.
    volumes_[model.rowPosition[m]] = model.compartments[model.metabolites[m].compartment].volume;
  }
  for (int32_t j = 0; j < model.stepCount; ++j) {
    const Step& step = model.steps[j];
    const KineticType* type = step.kineticType;
    // A step short of what its type reads keeps the general path, which
    // gives NaN.
    if (type == nullptr || !rate_laws::HoldsWhatTheLawReads(step, *type)) continue;
    const std::optional<PackedLaw> law = PackedLawOf(type->rate);
    if (law) AddRecord(model, j, *law);
  }
  // The lists live as long as the run; built by doubling, they would keep
  // up to twice their size.
  records_.shrink_to_fit();
  parameters_.shrink_to_fit();
  // Records are added in step order, so when every step has one, record j belongs to step j and
  // the table says nothing new. The swap frees its memory, which clear() would not; an empty table
  // therefore means that the numbers are the same.
  if (records_.size() == static_cast<std::size_t>(model.stepCount)) std::vector<int32_t>().swap(recordOfStep_);
}

void PackedRates::AddRecord(const Model& model, int32_t j, const PackedLaw& law) {
  const Step& step = model.steps[j];
  const int32_t substrates = law.substrates == kAll ? step.SubstrateCount() : law.substrates;
  const int32_t products = law.products == kAll ? step.ProductCount() : law.products;
  // All checks come before anything is stored, so a step turned down leaves the lists unchanged
  // and its entry at -1. The last one keeps the offset below within 32 bits.
  if (substrates > kMostReactants || products > kMostReactants || step.SubstrateCount() < substrates ||
      step.ProductCount() < products || step.ParameterCount() < law.parameters ||
      parameters_.size() > std::numeric_limits<uint32_t>::max()) {
    return;
  }
  Record record{};
  record.law = law.law;
  record.substrateCount = static_cast<int8_t>(substrates);
  record.productCount = static_cast<int8_t>(products);
  for (int i = 0; i < substrates; ++i) record.substrates[i] = model.rowPosition[step.substrates[i]];
  for (int i = 0; i < products; ++i) record.products[i] = model.rowPosition[step.products[i]];
  // The offset is taken before the parameters are appended: records with 1, 2 and 4 parameters
  // start at 0, 1 and 3.
  record.firstParameter = static_cast<uint32_t>(parameters_.size());
  for (int i = 0; i < law.parameters; ++i) parameters_.push_back(step.parameters[i]);
  recordOfStep_[j] = static_cast<int32_t>(records_.size());
  records_.push_back(record);
}

long double PackedRates::Rate(int32_t r, const double* amounts) const {
  return Evaluate(records_[r], [amounts](int32_t position) { return amounts[position]; });
}

long double PackedRates::PerturbedRate(int32_t r, const double* amounts, int32_t perturbed, double value) const {
  // Replaces one amount during the reading, so the caller's array is neither copied nor changed
  // and threads can share it. A metabolite that is both substrate and product gets the new value
  // in both places.
  return Evaluate(records_[r], [=](int32_t position) { return position == perturbed ? value : amounts[position]; });
}

// Offers the formulas the names they expect of a step, answered from a record. Metabolites are row
// positions here, and the way an amount is read is a template parameter, so plain and perturbed
// rates share one code path.
template <typename Amount>
struct PackedRates::RecordView {
  using Value = long double;

  int32_t s(int i) const { return record.substrates[i]; }
  int32_t pr(int i) const { return record.products[i]; }
  int SubstrateCount() const { return record.substrateCount; }
  int ProductCount() const { return record.productCount; }
  Value x(int32_t position) const { return amountAt(position); }
  Value vol(int32_t position) const { return volumes[position]; }
  // Both operands are already long double, so the division is done in that precision too.
  Value Concentration(int32_t position) const { return x(position) / vol(position); }
  Value p(int i) const { return parameters[i]; }

  // The view refers to the record and the lists without owning them and lives for one evaluation.
  const Record& record;
  const double* parameters;
  const double* volumes;
  Amount amountAt;
};

template <typename Amount>
long double PackedRates::Evaluate(const Record& record, Amount amountAt) const {
  // The initialisers follow the order in which RecordView declares its members.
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
  // The laws that PackedLawOf gives out all return above.
  return 0;
}

}  // namespace plexa
