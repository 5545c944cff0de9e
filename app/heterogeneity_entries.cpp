#include "app/heterogeneity_entries.h"

#include "model/kinetic_type.h"
#include "model/model.h"

namespace plexa {
namespace {

// A file may give a step more parameters than its type names; those are
// listed with an empty name.
std::string ParameterName(const Step& step, int32_t k) {
  if (step.kineticType == nullptr || k >= static_cast<int32_t>(step.kineticType->parameterNames.size())) return {};
  return step.kineticType->parameterNames[k];
}

}  // namespace

std::vector<HeterogeneityEntry> ListHeterogeneityEntries(Model& model) {
  std::vector<HeterogeneityEntry> entries;
  for (int32_t c = 0; c < model.compartmentCount; ++c) {
    Compartment& compartment = model.compartments[c];
    entries.push_back({"V(" + compartment.name + ")", &compartment.volumeScatter});
  }
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    Metabolite& metabolite = model.metabolites[m];
    entries.push_back({"[" + metabolite.name + "]i", &metabolite.concentrationScatter});
  }
  for (int32_t s = 0; s < model.stepCount; ++s) {
    Step& step = model.steps[s];
    for (int32_t k = 0; k < step.parameterCount; ++k) {
      entries.push_back({step.name + "(" + ParameterName(step, k) + ")", &step.parameterScatter[k]});
    }
  }
  return entries;
}

}  // namespace plexa
