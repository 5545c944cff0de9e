#pragma once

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

}  // namespace plexa
