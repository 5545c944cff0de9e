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

// Calls visit(label, scatter) for every scatterable value in list order;
// ModelType is Model or const Model.
template <typename ModelType, typename Visit>
void ForEachEntry(ModelType& model, Visit visit) {
  for (int32_t c = 0; c < model.compartmentCount; ++c) {
    auto& compartment = model.compartments[c];
    visit("V(" + compartment.name + ")", compartment.volumeScatter);
  }
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    auto& metabolite = model.metabolites[m];
    visit("[" + metabolite.name + "]i", metabolite.concentrationScatter);
  }
  for (int32_t s = 0; s < model.stepCount; ++s) {
    auto& step = model.steps[s];
    for (int32_t k = 0; k < step.ParameterCount(); ++k) {
      visit(step.name + "(" + ParameterName(step, k) + ")", step.parameterScatter[k]);
    }
  }
}

}  // namespace

std::vector<HeterogeneityEntry> ListHeterogeneityEntries(Model& model) {
  std::vector<HeterogeneityEntry> entries;
  ForEachEntry(model, [&](std::string label, Scatter& scatter) { entries.push_back({std::move(label), &scatter}); });
  return entries;
}

std::vector<std::string> ListHeterogeneityLabels(const Model& model) {
  std::vector<std::string> labels;
  ForEachEntry(model, [&](std::string label, const Scatter&) { labels.push_back(std::move(label)); });
  return labels;
}

}  // namespace plexa
