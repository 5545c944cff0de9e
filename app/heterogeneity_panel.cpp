/*
 * Keeps a list bound to the model's Scatter records and a copy of the selected record's values for
 * the controls. Fill comes first; Select copies a record out, and the two setters write back
 * through the entry's pointer.
 */
#include "app/heterogeneity_panel.h"

namespace plexa {
namespace {

const char* AmplitudeLabelOf(ScatterDistribution distribution) {
  switch (distribution) {
    case ScatterDistribution::Exact:
      return "";
    case ScatterDistribution::Uniform:
      return "Amplitude";
    case ScatterDistribution::Normal:
    case ScatterDistribution::PosNormal:
      return "Std.Dev.";
  }
  return "";
}

}  // namespace

void HeterogeneityPanel::Fill(Model& model) {
  entries_ = ListHeterogeneityEntries(model);
  ++fills_;
  // Dropping the old selection first leaves -1 for an empty list, which turns the setters into
  // no-ops.
  selected_ = -1;
  if (!entries_.empty()) Select(0);
}

void HeterogeneityPanel::Select(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  selected_ = index;
  const Scatter& scatter = *entries_[index].scatter;
  distribution_ = scatter.distribution;
  amplitudeLabel_ = AmplitudeLabelOf(distribution_);
  amplitude_ = scatter.amplitude;
}

void HeterogeneityPanel::SetDistribution(ScatterDistribution distribution) {
  if (selected_ < 0) return;
  entries_[selected_].scatter->distribution = distribution;
  // Selecting again brings the label in line with the new distribution and reloads the record's
  // amplitude.
  Select(selected_);
}

void HeterogeneityPanel::SetAmplitude(double amplitude) {
  if (selected_ < 0) return;
  entries_[selected_].scatter->amplitude = amplitude;
  amplitude_ = amplitude;
}

}  // namespace plexa
