#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "model/output_item.h"

namespace plexa {

class Model;

// One quantity of a model that a task reads or adjusts, resolved from an
// output item to the record that holds it.
struct ModelQuantity {
  enum class Kind {
    // A metabolite: its concentration at a state, or, as a setting, its
    // initial concentration.
    Concentration,
    InitialConcentration,
    StepParameter,
    StepRate,
    CompartmentVolume,
    Time,
  };
  Kind kind = Kind::Time;
  // The metabolite, step or compartment.
  int32_t index = -1;
  // StepParameter: the position in the step's parameters.
  int32_t parameter = -1;
  // For messages: the item's title.
  std::string title;

  // Whether the quantity is a value of the model (a setting) rather than a
  // result of a run: only settings can be adjusted or linked.
  bool IsSetting() const { return kind != Kind::StepRate && kind != Kind::Time; }
};

// Resolves output items against one model, looking names up in indices
// built once, so that a task with thousands of items (the links of a large
// grid) costs one pass over the model. The model must outlive the resolver
// and keep its records where they are.
class QuantityResolver {
 public:
  explicit QuantityResolver(const Model& model);

  // The quantity, or a message that names the item and why it cannot be
  // used: an unknown name, or a type the tasks do not compute.
  std::variant<ModelQuantity, std::string> Resolve(const OutputItem& item) const;

 private:
  const Model& model_;
  std::unordered_map<std::string_view, int32_t> metabolites_;
  std::unordered_map<std::string_view, int32_t> steps_;
  std::unordered_map<std::string_view, int32_t> compartments_;
};

// The value a setting holds now.
double SettingValue(const Model& model, const ModelQuantity& quantity);
// Stores a setting's value; the caller recomputes what depends on it.
void SetSettingValue(Model& model, const ModelQuantity& quantity, double value);
// The quantity at a state of a run: amounts indexed by analysis position
// (as a time course hands them over), at the given time.
double ValueAtState(const Model& model, const ModelQuantity& quantity, const double* amounts, double time);

}  // namespace plexa
