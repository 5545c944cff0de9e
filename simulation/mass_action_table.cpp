/*
 * Copies what a mass action rate needs out of the model once, then evaluates rates from those
 * copies alone. Positions come from rowPosition, so the model must be analysed first, and volumes
 * or constants changed later are not seen. Steps that do not qualify keep -1 and have to be rated
 * another way.
 */
#include "simulation/mass_action_table.h"

#include "model/kinetic_type.h"
#include "model/model.h"
#include "model/rate_laws.h"

namespace plexa {

MassActionTable::MassActionTable(const Model& model) : recordOfStep_(model.stepCount, -1) {
  for (int32_t j = 0; j < model.stepCount; ++j) {
    const Step& step = model.steps[j];
    const KineticType* type = step.kineticType;
    if (type == nullptr) continue;
    // The law is recognised by the address of its rate function.
    const bool irreversible = type->rate == &rate_laws::MassActionIrreversible;
    const bool reversible = type->rate == &rate_laws::MassActionReversible;
    if (!irreversible && !reversible) continue;
    // The record's arrays hold two entries, and the constants are read by position below, so a
    // reversible step with one parameter gets no record.
    if (step.SubstrateCount() > 2 || step.ProductCount() > 2 || step.ParameterCount() < (reversible ? 2 : 1)) continue;
    Record record{};
    record.reversible = reversible;
    record.substrateCount = static_cast<int8_t>(step.SubstrateCount());
    // An irreversible rate does not depend on its products.
    record.productCount = reversible ? static_cast<int8_t>(step.ProductCount()) : 0;
    auto volumeOf = [&model](int32_t metabolite) {
      return model.compartments[model.metabolites[metabolite].compartment].volume;
    };
    for (int i = 0; i < record.substrateCount; ++i) {
      record.substrates[i] = model.rowPosition[step.substrates[i]];
      record.substrateVolumes[i] = volumeOf(step.substrates[i]);
    }
    for (int i = 0; i < record.productCount; ++i) {
      record.products[i] = model.rowPosition[step.products[i]];
      record.productVolumes[i] = volumeOf(step.products[i]);
    }
    record.forward = step.parameters[0];
    record.backward = reversible ? step.parameters[1] : 0;
    recordOfStep_[j] = static_cast<int32_t>(records_.size());
    records_.push_back(record);
  }
}

long double MassActionTable::Rate(int32_t r, const double* amounts) const {
  using Real = long double;
  const Record& record = records_[r];
  Real forward = record.forward;
  for (int i = 0; i < record.substrateCount; ++i) {
    // A species listed twice contributes its concentration twice: constant 0.5, amount 6 and
    // volume 2 give 0.5 * 3 * 3 = 4.5.
    forward *= Real(amounts[record.substrates[i]]) / Real(record.substrateVolumes[i]);
  }
  if (!record.reversible) return forward;
  Real backward = record.backward;
  for (int i = 0; i < record.productCount; ++i) {
    backward *= Real(amounts[record.products[i]]) / Real(record.productVolumes[i]);
  }
  return forward - backward;
}

}  // namespace plexa
