#include "extension/drawn_values.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace plexa {
namespace {

bool AnyParameterDrawn(const Model& base) {
  for (int32_t s = 0; s < base.stepCount; ++s) {
    const Step& step = base.steps[s];
    for (int32_t p = 0; p < step.parameterCount; ++p) {
      if (step.parameterScatter[p].distribution != ScatterDistribution::Exact) return true;
    }
  }
  return false;
}

}  // namespace

DrawnValueCounts CountDrawnValuesOutOfRange(const Model& base, const ExtensionSettings& settings,
                                            const Model& extended) {
  DrawnValueCounts counts;
  counts.volumeTotal = extended.compartmentCount;
  for (int32_t c = 0; c < extended.compartmentCount; ++c) counts.volumes += !(extended.compartments[c].volume > 0);

  for (int32_t m = 0; m < extended.metaboliteCount; ++m) {
    const Metabolite& metabolite = extended.metabolites[m];
    if (metabolite.type == MetaboliteType::Moiety) continue;
    ++counts.concentrationTotal;
    counts.concentrations += metabolite.concentration < 0 || std::isnan(metabolite.concentration);
  }

  if (base.stepCount == 0) return counts;
  const int64_t copiedSteps = extended.stepCount - settings.linkCount * settings.mobileCount;
  // Copies of steps without a drawn parameter hold their base values: none
  // can be out of range, and a grid has tens of millions of them.
  if (!AnyParameterDrawn(base)) {
    int64_t parametersPerUnit = 0;
    for (int32_t s = 0; s < base.stepCount; ++s) parametersPerUnit += base.steps[s].parameterCount;
    counts.parameterTotal = copiedSteps / base.stepCount * parametersPerUnit;
    for (int64_t s = 0; s < copiedSteps % base.stepCount; ++s) counts.parameterTotal += base.steps[s].parameterCount;
    return counts;
  }
  for (int64_t s = 0; s < copiedSteps; ++s) {
    const Step& copy = extended.steps[s];
    const Step& source = base.steps[s % base.stepCount];
    const int32_t parameters = std::min(copy.parameterCount, source.parameterCount);
    counts.parameterTotal += parameters;
    for (int32_t p = 0; p < parameters; ++p) counts.parameters += copy.parameters[p] < 0 && source.parameters[p] >= 0;
  }
  return counts;
}

}  // namespace plexa
