#include "simulation/step_rates.h"

#include <limits>

#include "model/kinetic_type.h"
#include "model/model.h"

namespace plexa {
namespace {

// Whether the step holds every entry the type's rate law reads. A model
// file's counts are not checked against the type, and a built-in law reads
// its substrates, products, modifiers and parameters by position; a user
// formula checks each position it reads.
bool HoldsWhatTheLawReads(const Step& step, const KineticType& type) {
  if (type.userDefined) return true;
  auto holds = [](int32_t entries, int32_t needed) { return needed == AnyNumber || entries >= needed; };
  return holds(step.SubstrateCount(), type.substrateCount) && holds(step.ProductCount(), type.productCount) &&
         holds(step.ModifierCount(), type.modifierCount) && holds(step.ParameterCount(), type.parameterCount);
}

}  // namespace

std::vector<double> InitialAmounts(const Model& model) {
  if (model.stepCount <= 0) return {};
  std::vector<double> amounts(model.metaboliteCount);
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    const Metabolite& metabolite = model.metabolites[m];
    amounts[model.rowPosition[m]] = metabolite.concentration * model.compartments[metabolite.compartment].volume;
  }
  return amounts;
}

long double StepRate(const Model& model, const double* amounts, int32_t stepIndex) {
  const Step& step = model.steps[stepIndex];
  const KineticType* type = step.kineticType;
  if (type == nullptr || type->rate == nullptr || !HoldsWhatTheLawReads(step, *type)) {
    return std::numeric_limits<long double>::quiet_NaN();
  }
  return type->rate(model, amounts, stepIndex);
}

std::vector<double> InitialRates(const Model& model) {
  const std::vector<double> amounts = InitialAmounts(model);
  std::vector<double> rates(model.stepCount);
  for (int32_t s = 0; s < model.stepCount; ++s) rates[s] = static_cast<double>(StepRate(model, amounts.data(), s));
  return rates;
}

}  // namespace plexa
