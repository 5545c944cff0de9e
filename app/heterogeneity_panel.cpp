/*
 * Keeps the selected entry's settings as copies for the controls and writes changes through to the
 * model's Scatter records. Fill must come first, since entries are looked up in model_ through
 * index_.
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
  model_ = &model;
  index_ = HeterogeneityIndex(model);
  ++fills_;
  // Cleared first, so an empty model leaves no selection from the one before.
  selected_ = -1;
  if (EntryCount() > 0) Select(0);
}

void HeterogeneityPanel::Select(int index) {
  if (index < 0 || index >= EntryCount()) return;
  selected_ = index;
  const Scatter& scatter = *Entry(index).scatter;
  distribution_ = scatter.distribution;
  amplitudeLabel_ = AmplitudeLabelOf(distribution_);
  amplitude_ = scatter.amplitude;
}

void HeterogeneityPanel::SetDistribution(ScatterDistribution distribution) {
  if (selected_ < 0) return;
  Entry(selected_).scatter->distribution = distribution;
  // Selecting again brings the label into line and reloads amplitude_ from the record.
  Select(selected_);
}

void HeterogeneityPanel::SetAmplitude(double amplitude) {
  if (selected_ < 0) return;
  Entry(selected_).scatter->amplitude = amplitude;
  amplitude_ = amplitude;
}

}  // namespace plexa
