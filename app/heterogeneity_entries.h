#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/scatter.h"

namespace plexa {

class Model;

// One value of the base model that an extension can scatter, as the
// heterogeneity list names it, bound to its Scatter record.
struct HeterogeneityEntry {
  std::string label;
  Scatter* scatter;
};

// Every scatterable value of the model, in list order: "V(cell)" for each
// compartment volume, "[A]i" for each initial concentration, "R1(k1)" for
// each step parameter, named by the step's kinetic type. The entries refer
// into the model's records and go stale when the model is replaced.
std::vector<HeterogeneityEntry> ListHeterogeneityEntries(Model& model);

// The labels of the same entries, in the same order.
std::vector<std::string> ListHeterogeneityLabels(const Model& model);

// The same entries by their position in the list, without the list: a
// window shows a few of the millions an extended model has, and a label is
// made only when it is shown. The index keeps the position of every
// kStepsPerMark-th step's first parameter, so it needs 8 bytes per 1024
// steps and finds a position after one binary search and at most 1023
// steps. It goes stale when the model's records change.
class HeterogeneityIndex {
 public:
  static constexpr int32_t kStepsPerMark = 1024;

  HeterogeneityIndex() = default;
  explicit HeterogeneityIndex(const Model& model);

  int64_t Count() const { return count_; }
  // position is 0 to Count() - 1.
  HeterogeneityEntry Entry(Model& model, int64_t position) const;

 private:
  int64_t count_ = 0;
  // The position of the first parameter of steps 0, kStepsPerMark, ...
  std::vector<int64_t> marks_;
};

}  // namespace plexa
