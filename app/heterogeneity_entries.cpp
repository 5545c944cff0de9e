/*
 * Numbers the scatterable values of a model in one fixed order: compartments, metabolites, then
 * each step's parameters. ForEachEntry walks that order for the two full lists, and
 * HeterogeneityIndex finds a single position in it without a walk from the start. The two must
 * keep the same order and labels, or a position would name another value than the list does.
 */
#include "app/heterogeneity_entries.h"

#include <algorithm>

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

std::string CompartmentLabel(const Compartment& compartment) { return "V(" + compartment.name + ")"; }

std::string MetaboliteLabel(const Metabolite& metabolite) { return "[" + metabolite.name + "]i"; }

std::string ParameterLabel(const Step& step, int32_t k) { return step.name + "(" + ParameterName(step, k) + ")"; }

// Calls visit(label, scatter) for every scatterable value in list order;
// ModelType is Model or const Model.
template <typename ModelType, typename Visit>
void ForEachEntry(ModelType& model, Visit visit) {
  for (int32_t c = 0; c < model.compartmentCount; ++c) {
    auto& compartment = model.compartments[c];
    visit(CompartmentLabel(compartment), compartment.volumeScatter);
  }
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    auto& metabolite = model.metabolites[m];
    visit(MetaboliteLabel(metabolite), metabolite.concentrationScatter);
  }
  for (int32_t s = 0; s < model.stepCount; ++s) {
    auto& step = model.steps[s];
    for (int32_t k = 0; k < step.ParameterCount(); ++k) visit(ParameterLabel(step, k), step.parameterScatter[k]);
  }
}

}  // namespace

std::vector<HeterogeneityEntry> ListHeterogeneityEntries(Model& model) {
  std::vector<HeterogeneityEntry> entries;
  // The address is that of the record inside the model, so a change through the entry changes the
  // model itself.
  ForEachEntry(model, [&](std::string label, Scatter& scatter) { entries.push_back({std::move(label), &scatter}); });
  return entries;
}

std::vector<std::string> ListHeterogeneityLabels(const Model& model) {
  std::vector<std::string> labels;
  ForEachEntry(model, [&](std::string label, const Scatter&) { labels.push_back(std::move(label)); });
  return labels;
}

HeterogeneityIndex::HeterogeneityIndex(const Model& model) {
  // Widened first so that the sum is done in 64 bits.
  count_ = int64_t{model.compartmentCount} + model.metaboliteCount;
  marks_.reserve(static_cast<std::size_t>(model.stepCount / kStepsPerMark + 1));
  for (int32_t s = 0; s < model.stepCount; ++s) {
    if (s % kStepsPerMark == 0) marks_.push_back(count_);
    count_ += model.steps[s].ParameterCount();
  }
}

// Example with 2 compartments, 3 metabolites and steps of 2, 0 and 4 parameters: marks_ holds 5
// and the count is 11. Position 8 lies past the first 5 entries, so the search starts at step 0,
// passes steps 0 and 1 to reach first = 7, and gives k = 1 of step 2.
HeterogeneityEntry HeterogeneityIndex::Entry(Model& model, int64_t position) const {
  if (position < model.compartmentCount) {
    Compartment& compartment = model.compartments[position];
    return {CompartmentLabel(compartment), &compartment.volumeScatter};
  }
  position -= model.compartmentCount;
  if (position < model.metaboliteCount) {
    Metabolite& metabolite = model.metabolites[position];
    return {MetaboliteLabel(metabolite), &metabolite.concentrationScatter};
  }
  // Marks count from the start of the list, so the compartments taken off above go back on.
  position += model.compartmentCount;
  // The last mark at or before position, then step by step from there.
  const auto mark = std::upper_bound(marks_.begin(), marks_.end(), position) - 1;
  // Where steps without parameters make marks equal, the last of them is taken.
  int32_t s = static_cast<int32_t>(mark - marks_.begin()) * kStepsPerMark;
  int64_t first = *mark;
  while (first + model.steps[s].ParameterCount() <= position) first += model.steps[s++].ParameterCount();
  Step& step = model.steps[s];
  const auto k = static_cast<int32_t>(position - first);
  return {ParameterLabel(step, k), &step.parameterScatter[k]};
}

}  // namespace plexa
