/*
 * Turns an output item, which refers to the model by type code and name, into a quantity that
 * refers to it by index. The constructor builds one name table each for metabolites, steps and
 * compartments; Resolve picks the table by the item's type and looks up iName there. A step
 * parameter needs a second search, through the parameter names of the step's kinetic type. A
 * failed lookup comes back as a message in the variant instead of a quantity.
 */
#include "fitting/model_quantity.h"

#include <fmt/format.h>

#include "model/kinetic_type.h"
#include "model/model.h"
#include "modelfile/output_item_types.h"

namespace plexa {
namespace {

// The keys are views into the records' own name strings, so renaming a record or reallocating the
// vector leaves them dangling. Only the first count records are indexed, and count must not exceed
// the size of the vector.
template <typename Record>
std::unordered_map<std::string_view, int32_t> IndexByName(const std::vector<Record>& records, int32_t count) {
  std::unordered_map<std::string_view, int32_t> index;
  index.reserve(static_cast<std::size_t>(count));
  // The first of two records with one name wins, as a reader of the file
  // would find it first.
  for (int32_t i = 0; i < count; ++i) index.emplace(std::string_view(records[i].name), i);
  return index;
}

std::string Unknown(const OutputItem& item, std::string_view what) {
  return fmt::format("the item '{}' names the {} '{}', which the model does not have", item.title, what,
                     item.iName);
}

}  // namespace

QuantityResolver::QuantityResolver(const Model& model)
    : model_(model),
      metabolites_(IndexByName(model.metabolites, model.metaboliteCount)),
      steps_(IndexByName(model.steps, model.stepCount)),
      compartments_(IndexByName(model.compartments, model.compartmentCount)) {}

std::variant<ModelQuantity, std::string> QuantityResolver::Resolve(const OutputItem& item) const {
  using Kind = ModelQuantity::Kind;
  ModelQuantity quantity;
  quantity.title = item.title;
  // Gives -1 for a name that is not in the table; each caller must test for it before using the
  // index.
  const auto find = [&](const std::unordered_map<std::string_view, int32_t>& names) {
    const auto found = names.find(item.iName);
    return found == names.end() ? -1 : found->second;
  };
  switch (static_cast<OutputItemType>(item.type)) {
    case OutputItemType::Concentration:
    case OutputItemType::InitialConcentration:
      // Both concentration types share the metabolite lookup and its message; only the kind tells
      // them apart.
      quantity.kind = item.type == static_cast<int32_t>(OutputItemType::Concentration) ? Kind::Concentration
                                                                                      : Kind::InitialConcentration;
      quantity.index = find(metabolites_);
      if (quantity.index < 0) return Unknown(item, "metabolite");
      return quantity;
    case OutputItemType::StepRate:
      quantity.kind = Kind::StepRate;
      quantity.index = find(steps_);
      if (quantity.index < 0) return Unknown(item, "step");
      return quantity;
    case OutputItemType::CompartmentVolume:
      quantity.kind = Kind::CompartmentVolume;
      quantity.index = find(compartments_);
      if (quantity.index < 0) return Unknown(item, "compartment");
      return quantity;
    case OutputItemType::Time:
      quantity.kind = Kind::Time;
      return quantity;
    case OutputItemType::StepParameter: {
      quantity.kind = Kind::StepParameter;
      quantity.index = find(steps_);
      if (quantity.index < 0) return Unknown(item, "step");
      // iName holds the step and the title holds step and parameter: with iName "R1" and title
      // "R1.Km" the prefix is "R1." and the parameter "Km". Matching the whole prefix, not the
      // first dot, keeps step names that contain dots working.
      const std::string prefix = item.iName + ".";
      if (!item.title.starts_with(prefix)) {
        return fmt::format("the item '{}' must be titled '{}PARAMETER' to name a parameter of step {}", item.title,
                           prefix, item.iName);
      }
      const std::string_view parameter = std::string_view(item.title).substr(prefix.size());
      const Step& step = model_.steps[quantity.index];
      if (step.kineticType != nullptr) {
        const std::vector<std::string>& names = step.kineticType->parameterNames;
        // The loop stops at the shorter of the step's parameter count and the list of names, so p
        // is valid for both. Without a match quantity.parameter keeps its initial value, which the
        // check below takes to be negative.
        for (int32_t p = 0; p < step.ParameterCount() && p < static_cast<int32_t>(names.size()); ++p) {
          if (names[p] == parameter) quantity.parameter = p;
        }
      }
      if (quantity.parameter < 0) {
        return fmt::format("the item '{}' names the parameter '{}', which step {} does not have", item.title,
                           parameter, item.iName);
      }
      return quantity;
    }
    default:
      return fmt::format("the item '{}' is of type {} ({}), which this command does not compute", item.title,
                         item.type, OutputItemTypeName(item.type));
  }
}

}  // namespace plexa
