#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plexa {

class Model;

// One named quantity of a model: a column of a time course, a quantity a
// task reads or adjusts, a value a scan sets. Resolved once to the record
// that holds it; title is the name the output shows.
struct ModelQuantity {
  enum class Kind {
    // A metabolite's amount / volume at a state, or, as a setting, its
    // initial concentration.
    Concentration,
    // A metabolite's amount at a state.
    Amount,
    InitialConcentration,
    StepParameter,
    StepRate,
    CompartmentVolume,
    // A parameter of Model::rules (model/rules.h): the value a rule gives
    // it at a state, or the one it keeps.
    ModelParameter,
    Time,
  };
  Kind kind = Kind::Time;
  // The metabolite, step, compartment or model parameter.
  int32_t index = -1;
  // StepParameter: the position in the step's parameters. ModelParameter:
  // its position in the states a run hands over (ModelParameterPosition).
  int32_t parameter = -1;
  std::string title;

  // Whether the quantity is a value of the model (a setting) rather than a
  // result of a run: only settings can be adjusted, linked or scanned.
  bool IsSetting() const {
    return kind != Kind::StepRate && kind != Kind::Time && kind != Kind::Amount && kind != Kind::ModelParameter;
  }
};

// The position of metabolite m in the amounts a run hands over: its row,
// or m itself in a model without steps, whose rows are never ordered.
int32_t AmountPosition(const Model& model, int32_t m);
// The position of model parameter p in a run's states: after the amounts
// where the run's rules change values over time (RunRuleTimeCourse hands
// them over), else -1, as the parameter keeps its value.
int32_t ModelParameterPosition(const Model& model, int32_t p);
// Metabolite m's concentration in those amounts.
double ConcentrationAt(const Model& model, int32_t m, const double* amounts);

// The value a setting holds now.
double SettingValue(const Model& model, const ModelQuantity& quantity);
// Stores a setting's value; the caller recomputes what depends on it.
void SetSettingValue(Model& model, const ModelQuantity& quantity, double value);
// The quantity at a state of a run (amounts as AmountPosition places them)
// at the given time.
double ValueAtState(const Model& model, const ModelQuantity& quantity, const double* amounts, double time);

// The quantities that names or shell patterns choose, titled as a table's
// columns: a metabolite by its name, V(COMPARTMENT), J(STEP),
// STEP(PARAMETER), a parameter named alike in every step that has it or a
// parameter of the model's rules by that name. A pattern that matches a
// metabolite chooses metabolites only (their concentrations, or amounts
// with amounts); one that matches none is tried against the other titles.
// Metabolites come first in the model's order, then the other quantities
// in the order of the patterns, each once; every metabolite, then every
// parameter that rules change, when there is no pattern. A parameter named alike in several steps with different
// values (a local parameter shadowing a global one) is chosen only as
// STEP(PARAMETER). The error message of a pattern that matches nothing,
// else an empty string.
std::string SelectQuantities(const Model& model, const std::vector<std::string>& patterns, bool amounts,
                             std::vector<ModelQuantity>& chosen);

}  // namespace plexa
