/*
 * Tells which kinds of base values are scattered, and counts the copies in an extended model that
 * fell out of range. The count goes through volumes, concentrations and then the parameters of
 * copied steps, pairing each copied step with its base step by index. DrawsParameters doubles as a
 * shortcut there: without drawn parameters only the total is worked out.
 */
#include "extension/drawn_values.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace plexa {
namespace {

bool Draws(const Scatter& scatter) { return scatter.distribution != ScatterDistribution::Exact; }

}  // namespace

bool DrawsVolumes(const Model& base) {
  return std::any_of(base.compartments.begin(), base.compartments.begin() + base.compartmentCount,
                     [](const Compartment& compartment) { return Draws(compartment.volumeScatter); });
}

bool DrawsConcentrations(const Model& base) {
  return std::any_of(base.metabolites.begin(), base.metabolites.begin() + base.metaboliteCount,
                     [](const Metabolite& metabolite) { return Draws(metabolite.concentrationScatter); });
}

bool DrawsParameters(const Model& base) {
  return std::any_of(base.steps.begin(), base.steps.begin() + base.stepCount, [](const Step& step) {
    for (int32_t p = 0; p < step.ParameterCount(); ++p) {
      if (Draws(step.parameterScatter[p])) return true;
    }
    return false;
  });
}

DrawnValueCounts CountDrawnValuesOutOfRange(const Model& base, const ExtensionSettings& settings,
                                            const Model& extended) {
  DrawnValueCounts counts;
  counts.volumeTotal = extended.compartmentCount;
  // Negating the comparison also catches NaN, for which volume > 0 is false.
  for (int32_t c = 0; c < extended.compartmentCount; ++c) counts.volumes += !(extended.compartments[c].volume > 0);

  for (int32_t m = 0; m < extended.metaboliteCount; ++m) {
    const Metabolite& metabolite = extended.metabolites[m];
    if (metabolite.type == MetaboliteType::Moiety) continue;
    ++counts.concentrationTotal;
    counts.concentrations += metabolite.concentration < 0 || std::isnan(metabolite.concentration);
  }

  // Guards the divisions by base.stepCount below.
  if (base.stepCount == 0) return counts;
  // Transport steps, one per link and mobile metabolite, stand at the end; settings must still
  // hold the counts this model was built with.
  const int64_t copiedSteps = extended.stepCount - settings.linkCount * settings.mobileCount;
  // Copies of steps without a drawn parameter hold their base values: none
  // can be out of range, and a grid has tens of millions of them.
  if (!DrawsParameters(base)) {
    int64_t parametersPerUnit = 0;
    for (int32_t s = 0; s < base.stepCount; ++s) parametersPerUnit += base.steps[s].ParameterCount();
    // Whole units first, then the remainder: 7 copies of 3 base steps count 7 / 3 = 2 units in
    // full and step 0 once more.
    counts.parameterTotal = copiedSteps / base.stepCount * parametersPerUnit;
    for (int64_t s = 0; s < copiedSteps % base.stepCount; ++s) counts.parameterTotal += base.steps[s].ParameterCount();
    return counts;
  }
  for (int64_t s = 0; s < copiedSteps; ++s) {
    const Step& copy = extended.steps[s];
    const Step& source = base.steps[s % base.stepCount];
    const int32_t parameters = std::min(copy.ParameterCount(), source.ParameterCount());
    counts.parameterTotal += parameters;
    // A parameter that is already negative in the base is not counted.
    for (int32_t p = 0; p < parameters; ++p) counts.parameters += copy.parameters[p] < 0 && source.parameters[p] >= 0;
  }
  return counts;
}

}  // namespace plexa
