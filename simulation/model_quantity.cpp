/*
 * Turns names and shell patterns into quantities and reads or writes the values they stand for.
 * SelectQuantities tries the patterns on the metabolites first and builds the titles of everything
 * else when some pattern is left over. The quantities it returns hold indices into the model, so
 * they fit the model they were made from, as long as its records keep their order. ValueAtState
 * reads them during a run, from the amounts handed over or from the model itself, while
 * SettingValue and SetSettingValue deal with the model alone.
 */
#include "simulation/model_quantity.h"

#include <fmt/format.h>
#include <fnmatch.h>

#include <map>
#include <set>

#include "model/kinetic_type.h"
#include "model/model.h"
#include "simulation/step_rates.h"

namespace plexa {
namespace {

bool Matches(const std::string& pattern, const std::string& title) {
  // The pattern has to cover the whole title and upper and lower case differ. Parentheses are
  // ordinary characters to fnmatch, so J(*) chooses every step's rate, while *, ?, [ and the
  // backslash are special.
  return ::fnmatch(pattern.c_str(), title.c_str(), 0) == 0;
}

// A value named alike in every step that has it, and whether they agree.
struct SharedParameter {
  // The first step that has the name, the parameter's position there and its value, against which
  // later steps are compared.
  int32_t step;
  int32_t parameter;
  double value;
  bool agrees;
};

// Every quantity other than a metabolite's, in the model's order.
std::vector<ModelQuantity> OtherQuantities(const Model& model) {
  using Kind = ModelQuantity::Kind;
  std::vector<ModelQuantity> quantities;
  for (int32_t c = 0; c < model.compartmentCount; ++c) {
    // The order in which kinds are added matters: where two quantities have the same title,
    // SelectQuantities keeps the earlier one, so a parameter of the rules goes before a step
    // parameter of that name.
    quantities.push_back({Kind::CompartmentVolume, c, -1, fmt::format("V({})", model.compartments[c].name.view())});
  }
  const auto parameters = static_cast<int32_t>(model.rules.parameters.size());
  for (int32_t p = 0; p < parameters; ++p) {
    quantities.push_back({Kind::ModelParameter, p, ModelParameterPosition(model, p), model.rules.parameters[p].id});
  }
  std::map<std::string, SharedParameter> shared;
  // The map sorts by name, so the order of first appearance is kept apart for the titles.
  std::vector<std::string> sharedOrder;
  for (int32_t s = 0; s < model.stepCount; ++s) {
    const Step& step = model.steps[s];
    quantities.push_back({Kind::StepRate, s, -1, fmt::format("J({})", step.name.view())});
    if (step.kineticType == nullptr) continue;
    const std::vector<std::string>& names = step.kineticType->parameterNames;
    // Bounded by both counts, since a step may hold more parameters than its type names, or fewer.
    for (int32_t p = 0; p < step.ParameterCount() && p < static_cast<int32_t>(names.size()); ++p) {
      quantities.push_back({Kind::StepParameter, s, p, fmt::format("{}({})", step.name.view(), names[p])});
      const auto [found, added] = shared.emplace(names[p], SharedParameter{s, p, step.parameters[p], true});
      if (added) sharedOrder.push_back(names[p]);
      // With k = 0.5 in two steps, one quantity k is added that reads the first step's record. If
      // the second step has 0.6 instead, k is dropped and both remain as STEP(k). A name found in
      // one step alone counts as agreeing.
      if (!added && found->second.value != step.parameters[p]) found->second.agrees = false;
    }
  }
  for (const std::string& name : sharedOrder) {
    const SharedParameter& value = shared.at(name);
    if (value.agrees) quantities.push_back({Kind::StepParameter, value.step, value.parameter, name});
  }
  return quantities;
}

}  // namespace

int32_t AmountPosition(const Model& model, int32_t m) {
  // A model without steps may have no row positions to look up, so the metabolite's own index is
  // used.
  return model.stepCount == 0 || model.rowPosition.empty() ? m : model.rowPosition[m];
}

int32_t ModelParameterPosition(const Model& model, int32_t p) {
  // Run states hold the metabolites first: with 10 metabolites, parameter 2 is at position 12.
  return model.rules.ActOverTime() ? model.metaboliteCount + p : -1;
}

double ConcentrationAt(const Model& model, int32_t m, const double* amounts) {
  // Takes the amount from the state but the volume from the model, as the model holds it at the
  // time of the call.
  return amounts[AmountPosition(model, m)] / model.compartments[model.metabolites[m].compartment].volume;
}

// Concentration and InitialConcentration both mean the metabolite's stored concentration here.
// Kinds that are no setting give 0, so callers check IsSetting first if they must tell that from a
// real 0.
double SettingValue(const Model& model, const ModelQuantity& quantity) {
  using Kind = ModelQuantity::Kind;
  switch (quantity.kind) {
    case Kind::Concentration:
    case Kind::InitialConcentration:
      return model.metabolites[quantity.index].concentration;
    case Kind::StepParameter:
      return model.steps[quantity.index].parameters[quantity.parameter];
    case Kind::CompartmentVolume:
      return model.compartments[quantity.index].volume;
    case Kind::Amount:
    case Kind::StepRate:
    case Kind::ModelParameter:
    case Kind::Time:
      break;
  }
  return 0;
}

// Kinds that are no setting are ignored without notice.
void SetSettingValue(Model& model, const ModelQuantity& quantity, double value) {
  using Kind = ModelQuantity::Kind;
  switch (quantity.kind) {
    case Kind::Concentration:
    case Kind::InitialConcentration:
      model.metabolites[quantity.index].concentration = value;
      return;
    case Kind::StepParameter:
      model.steps[quantity.index].parameters[quantity.parameter] = value;
      return;
    case Kind::CompartmentVolume:
      model.compartments[quantity.index].volume = value;
      return;
    case Kind::Amount:
    case Kind::StepRate:
    case Kind::ModelParameter:
    case Kind::Time:
      return;
  }
}

// Concentration is computed from the amounts here, whereas InitialConcentration still reads the
// model's stored value, so the two differ once a run has moved on.
double ValueAtState(const Model& model, const ModelQuantity& quantity, const double* amounts, double time) {
  using Kind = ModelQuantity::Kind;
  switch (quantity.kind) {
    case Kind::Concentration:
      return ConcentrationAt(model, quantity.index, amounts);
    case Kind::Amount:
      return amounts[AmountPosition(model, quantity.index)];
    case Kind::StepRate:
      return static_cast<double>(StepRate(model, amounts, quantity.index));
    case Kind::ModelParameter:
      // A negative position marks a parameter that keeps its value and has no place in the
      // amounts.
      return quantity.parameter < 0 ? model.rules.parameters[quantity.index].value : amounts[quantity.parameter];
    case Kind::Time:
      return time;
    case Kind::InitialConcentration:
    case Kind::StepParameter:
    case Kind::CompartmentVolume:
      return SettingValue(model, quantity);
  }
  return 0;
}

std::string SelectQuantities(const Model& model, const std::vector<std::string>& patterns, bool amounts,
                             std::vector<ModelQuantity>& chosen) {
  chosen.clear();
  const ModelQuantity::Kind kind = amounts ? ModelQuantity::Kind::Amount : ModelQuantity::Kind::Concentration;
  // Which patterns have found something. One that matched a metabolite is not tried on the other
  // titles.
  std::vector<bool> matched(patterns.size(), false);
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    bool take = patterns.empty();
    // The loop goes on after a match, because every pattern that fits has to be marked; the
    // metabolite is still added once.
    for (std::size_t p = 0; p < patterns.size(); ++p) {
      if (!Matches(patterns[p], std::string(model.metabolites[m].name.view()))) continue;
      matched[p] = true;
      take = true;
    }
    if (take) chosen.push_back({kind, m, -1, std::string(model.metabolites[m].name.view())});
  }
  // What a run changes besides the metabolites: the parameters that rules
  // set, which in some models are all there is.
  if (patterns.empty()) {
    const auto parameters = static_cast<int32_t>(model.rules.parameters.size());
    for (int32_t p = 0; p < parameters; ++p) {
      const ModelParameter& parameter = model.rules.parameters[p];
      if (!parameter.constant) {
        chosen.push_back({ModelQuantity::Kind::ModelParameter, p, ModelParameterPosition(model, p), parameter.id});
      }
    }
  }
  std::vector<ModelQuantity> others;
  std::set<std::string> taken;
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    if (matched[p]) continue;
    // Built on first need, as a large model has very many step titles.
    if (others.empty()) others = OtherQuantities(model);
    for (const ModelQuantity& quantity : others) {
      if (!Matches(patterns[p], quantity.title)) continue;
      matched[p] = true;
      // With the patterns J(A*) and J(*), a rate J(A1) fits both but becomes one column, at the
      // place the first pattern gives it.
      if (taken.insert(quantity.title).second) chosen.push_back(quantity);
    }
    if (!matched[p]) {
      // On this return chosen still holds what was found before, so callers go by the message.
      return "nothing matches '" + patterns[p] +
             "': a column is a metabolite, V(COMPARTMENT), J(STEP), STEP(PARAMETER), a parameter named alike in "
             "every step that has it or a parameter of the model's rules";
    }
  }
  return {};
}

}  // namespace plexa
