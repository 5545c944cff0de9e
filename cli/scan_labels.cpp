/*
 * Finds the values that a scan label names and sets them. Labels come in two kinds: those resolved
 * to quantities of a model, and those that change what a build does, a transport rate or a scatter
 * amplitude, which IsBuildLabel tells apart. FindQuantities parses the first kind for both
 * ResolveScanLabel and SetBuildValue. One label may stand for several quantities, which are then
 * all set to the same value.
 */
#include "cli/scan_labels.h"

#include <fmt/format.h>

#include "app/heterogeneity_entries.h"
#include "model/kinetic_type.h"
#include "model/model.h"
#include "model/unit_names.h"

namespace plexa::cli {
namespace {

// A name of the model itself, or of a copy over the units.
bool Names(std::string_view recordName, std::string_view name, bool copies) {
  if (!copies) return recordName == name;
  const UnitOfName unit = ParseUnitName(recordName);
  return (unit.kind == UnitOfName::Kind::Cell || unit.kind == UnitOfName::Kind::Soup) && unit.baseName == name;
}

// Adds to found and takes it to be empty at the start, since the compartment branch tests it to
// see whether anything matched. A label of no known form adds nothing.
void FindQuantities(const Model& model, const std::string& label, bool copies, std::vector<ModelQuantity>& found) {
  using Kind = ModelQuantity::Kind;
  if (label.size() > 3 && label.front() == '[' && label.ends_with("]i")) {
    // Cuts the leading bracket and the closing "]i": "[ATP]i" has 6 characters, so 3 are kept from
    // index 1, "ATP".
    const std::string_view name = std::string_view(label).substr(1, label.size() - 3);
    for (int32_t m = 0; m < model.metaboliteCount; ++m) {
      if (Names(model.metabolites[m].name.view(), name, copies)) found.push_back({Kind::InitialConcentration, m, -1, label});
    }
    return;
  }
  // The first parenthesis splits the label: in "V(cell)" it is at 1, and 7 - 1 - 2 = 4 characters
  // are left inside, "cell".
  const std::size_t open = label.find('(');
  if (open == std::string::npos || open == 0 || !label.ends_with(")")) return;
  const std::string_view owner = std::string_view(label).substr(0, open);
  const std::string_view inner = std::string_view(label).substr(open + 1, label.size() - open - 2);
  if (owner == "V") {
    for (int32_t c = 0; c < model.compartmentCount; ++c) {
      if (Names(model.compartments[c].name.view(), inner, copies)) found.push_back({Kind::CompartmentVolume, c, -1, label});
    }
    // With no such compartment the search goes on, so a step named V can still be reached by its
    // parameters.
    if (!found.empty()) return;
  }
  for (int32_t s = 0; s < model.stepCount; ++s) {
    const Step& step = model.steps[s];
    if (step.kineticType == nullptr || !Names(step.name.view(), owner, copies)) continue;
    const std::vector<std::string>& names = step.kineticType->parameterNames;
    // Bounded by both counts, as the step's parameters and the type's names are separate lists
    // that need not be equally long.
    for (int32_t p = 0; p < step.ParameterCount() && p < static_cast<int32_t>(names.size()); ++p) {
      if (names[p] == inner) found.push_back({Kind::StepParameter, s, p, label});
    }
  }
}

}  // namespace

bool IsBuildLabel(const std::string& label) {
  return label.ends_with("%") || (label.starts_with("mobile(") && label.ends_with(")"));
}

std::optional<std::string> ResolveScanLabel(const Model& model, const std::string& label,
                                            std::vector<ModelQuantity>& quantities) {
  quantities.clear();
  FindQuantities(model, label, false, quantities);
  // Copies are searched only when no value has the exact name, so a label that fits one value
  // never spreads over the units' copies as well.
  if (quantities.empty()) FindQuantities(model, label, true, quantities);
  if (!quantities.empty()) return std::nullopt;
  return fmt::format("--scan: the model has no value labelled '{}' (a label is V(COMPARTMENT), [METABOLITE]i or "
                     "STEP(PARAMETER), as 'plexa info' lists them)",
                     label);
}

// Works on the base before its build: the metabolite must already be mobile and the entry already
// scattered, because only the size of either is changed here. The base is modified in place.
std::optional<std::string> SetBuildValue(Model& base, const std::string& label, double value) {
  if (label.starts_with("mobile(") && label.ends_with(")")) {
    const std::string name = label.substr(7, label.size() - 8);
    // The negated comparison refuses NaN along with negative values; 0 is allowed.
    if (!(value >= 0)) return fmt::format("--scan {}: a transport rate is from 0 up, not {}", label, value);
    bool found = false;
    for (int32_t j = 0; j < base.metaboliteCount; ++j) {
      // No break after a match: each mobile metabolite of that name gets the rate.
      if (base.metabolites[j].name != name || base.metabolites[j].mobile == 0) continue;
      base.SetTransportRate(j, value);
      found = true;
    }
    if (found) return std::nullopt;
    return fmt::format("--scan {}: the build makes no metabolite '{}' mobile (--mobile {} in --build)", label, name, name);
  }
  if (label.ends_with("%")) {
    const std::string entryLabel = label.substr(0, label.size() - 1);
    if (!(value >= 0)) return fmt::format("--scan {}: a scatter amplitude is from 0 up, not {}", label, value);
    bool found = false;
    for (const HeterogeneityEntry& entry : ListHeterogeneityEntries(base)) {
      // An entry with the Exact distribution counts as not scattered, so a label that finds only
      // such entries ends in the message below.
      if (entry.label != entryLabel || entry.scatter->distribution == ScatterDistribution::Exact) continue;
      // The value is stored unscaled: 20 for "V(cell)%" is kept as 20, not 0.2.
      entry.scatter->amplitude = value;
      found = true;
    }
    if (found) return std::nullopt;
    return fmt::format("--scan {}: the build scatters no value labelled '{}' (--scatter {}=DIST in --build)", label,
                       entryLabel, entryLabel);
  }
  std::vector<ModelQuantity> quantities;
  quantities.clear();
  // Only exact names count here, with no second search for copies as in ResolveScanLabel.
  FindQuantities(base, label, false, quantities);
  if (quantities.empty()) return fmt::format("--scan: the base model has no value labelled '{}'", label);
  for (const ModelQuantity& quantity : quantities) SetSettingValue(base, quantity, value);
  return std::nullopt;
}

}  // namespace plexa::cli
