#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/expression.h"

namespace plexa {

class Model;

// A parameter of the model itself, beside the steps' own: one that a rule
// assigns or reads. The steps' laws hold the values of the constant
// parameters they read in their own parameter lists.
struct ModelParameter {
  std::string id;
  double value = 0;
  // Whether the value stays as given (SBML's "constant").
  bool constant = true;
};

enum class RuleKind : uint8_t {
  // variable = math at every time.
  Assignment,
  // d variable / dt = math.
  Rate,
  // variable = math once, at time 0, before anything else is computed.
  InitialAssignment,
};

// A rule on one of the model's quantities: a metabolite's concentration, a
// compartment's volume or a model parameter.
struct Rule {
  RuleKind kind = RuleKind::Assignment;
  Symbol variable;
  Expression math;
};

// The rules of a model and the parameters they need. The model file cannot
// express them: they live beside the records it holds, and SBML carries
// them.
struct ModelRules {
  std::vector<ModelParameter> parameters;
  // In the order of their source.
  std::vector<Rule> rules;

  bool Empty() const { return rules.empty(); }
  // Whether an assignment or rate rule acts through a run (not only at its
  // start).
  bool ActOverTime() const;
  void Clear() { *this = {}; }
};

// One value per symbol the model's formulas read, as its records give them:
// every metabolite's concentration, every compartment's volume, every
// parameter of the rules, then the time (0).
std::vector<double> SymbolValues(const Model& model);
// Where symbol's value stands in SymbolValues(model).
int32_t SymbolSlot(const Model& model, Symbol symbol);

// What symbol names in model: the metabolite's or compartment's name, the
// parameter's id, or "time".
std::string SymbolName(const Model& model, Symbol symbol);

// "assignment rule for S1", "rate rule for k1", "initial assignment to V".
std::string RuleTitle(const Model& model, const Rule& rule);

// Every rule of model by its title, comma-separated, in their order.
std::string RuleTitles(const Model& model);

// The assignment and rate rules of model by their titles, which act
// through the whole of a run; "" when it has none.
std::string RulesOverTime(const Model& model);

// The assignment and rate rules of model whose formulas can jump
// (Expression::CanJump), by their titles; "" when none can.
std::string JumpingRules(const Model& model);

// The rule as a line: its title, then its equation ("rate rule for k1:
// dk1/dt = -0.1 * k1").
std::string RuleLine(const Model& model, const Rule& rule);

}  // namespace plexa
