#pragma once

#include <string>
#include <vector>

#include "app/heterogeneity_entries.h"
#include "model/scatter.h"

namespace plexa {

class Model;

// The logic of the "Parameter heterogeneity" group: the list of every
// scatterable value of the document's model and, for the selected entry,
// its distribution and amplitude.
//
// Filling the list selects entry 0, so a change always has an entry to go
// to; the entries refer into the model's records, so the list must be
// filled again whenever that model is replaced. Filling makes no label: an
// extended model has millions of entries, and only those shown are asked
// for.
class HeterogeneityPanel {
 public:
  // The panel works on model until the next Fill.
  void Fill(Model& model);

  int64_t EntryCount() const { return index_.Count(); }
  // index is 0 to EntryCount() - 1.
  HeterogeneityEntry Entry(int64_t index) const { return index_.Entry(*model_, index); }
  // How often the list was filled: a new count means new entries.
  unsigned Fills() const { return fills_; }
  // -1 while the list is empty.
  int Selected() const { return selected_; }

  // Shows entry index: its distribution, the amplitude label and the
  // amplitude value.
  void Select(int index);

  // Set the selected entry's Scatter; without an entry they do nothing.
  void SetDistribution(ScatterDistribution distribution);
  void SetAmplitude(double amplitude);

  // What the controls show.
  ScatterDistribution Distribution() const { return distribution_; }
  // "" for Exact, "Amplitude" for Uniform, "Std.Dev." for the normal ones.
  const std::string& AmplitudeLabel() const { return amplitudeLabel_; }
  // Label and edit are enabled unless the distribution is Exact.
  bool AmplitudeEnabled() const { return distribution_ != ScatterDistribution::Exact; }
  double Amplitude() const { return amplitude_; }
  // The amplitude value as the last successful reading of its edit left it.
  void SetShownAmplitude(double amplitude) { amplitude_ = amplitude; }

 private:
  Model* model_ = nullptr;
  HeterogeneityIndex index_;
  unsigned fills_ = 0;
  int selected_ = -1;
  ScatterDistribution distribution_ = ScatterDistribution::Exact;
  std::string amplitudeLabel_;
  double amplitude_ = 0;
};

}  // namespace plexa
