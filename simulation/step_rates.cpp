/*
 * Evaluates a model at its initial state: InitialRates takes the amounts from InitialAmounts and
 * passes them to StepRate for each step.
 */
#include "simulation/step_rates.h"

#include <limits>

#include "model/kinetic_type.h"
#include "model/model.h"
#include "model/rate_laws.h"

namespace plexa {

std::vector<double> InitialAmounts(const Model& model) {
  const bool analysed = model.stepCount > 0;
  std::vector<double> amounts(model.metaboliteCount);
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    const Metabolite& metabolite = model.metabolites[m];
    // Slots are filled out of order, so each metabolite needs a position of its own below
    // metaboliteCount.
    amounts[analysed ? model.rowPosition[m] : m] = metabolite.concentration * model.compartments[metabolite.compartment].volume;
  }
  return amounts;
}

long double StepRate(const Model& model, const double* amounts, int32_t stepIndex) {
  const Step& step = model.steps[stepIndex];
  const KineticType* type = step.kineticType;
  // The order matters: type is dereferenced only once it is known not to be null.
  if (type == nullptr || type->rate == nullptr || !rate_laws::HoldsWhatTheLawReads(step, *type)) {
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
