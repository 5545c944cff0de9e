/*
 * Computes the initial values on a working vector and writes them to the model's records only at
 * the end. The rules run in dependency order, each result going into the vector at once so that
 * later rules read it. A cycle is reported before anything is written.
 */
#include "model/initial_state.h"

#include <vector>

#include "model/model.h"
#include "model/rule_order.h"

namespace plexa {
namespace {

// One value per metabolite, compartment and parameter, then the time.
class StateValues {
 public:
  explicit StateValues(const Model& model) : model_(model), values_(SymbolValues(model)) {}

  int32_t Slot(Symbol symbol) const { return SymbolSlot(model_, symbol); }

  double Evaluate(const Expression& math) const {
    // Expression::Evaluate takes its i-th symbol from values[slots[i]], so the slots must follow
    // the order of Symbols().
    std::vector<int32_t> slots;
    for (const Symbol& symbol : math.Symbols()) slots.push_back(Slot(symbol));
    // Rounding to double here means that later rules read exactly the number that ends up in the
    // record.
    return static_cast<double>(math.Evaluate(values_.data(), slots.data()));
  }

  void Set(Symbol symbol, double value) { values_[Slot(symbol)] = value; }
  double Get(Symbol symbol) const { return values_[Slot(symbol)]; }

 private:
  const Model& model_;
  std::vector<double> values_;
};

void Store(Model& model, Symbol symbol, double value) {
  switch (symbol.kind) {
    case SymbolKind::Concentration:
      model.metabolites[symbol.index].concentration = value;
      return;
    case SymbolKind::Volume:
      model.compartments[symbol.index].volume = value;
      return;
    case SymbolKind::Parameter:
      model.rules.parameters[symbol.index].value = value;
      return;
    // The time has no record to write to.
    case SymbolKind::Time:
      return;
  }
}

}  // namespace

Status ComputeInitialState(Model& model) {
  const RuleOrder order = DependencyOrder(model.rules, {RuleKind::InitialAssignment, RuleKind::Assignment});
  if (!order.Exists()) {
    std::string titles;
    for (const int32_t r : order.cycle) titles += (titles.empty() ? "" : ", ") + RuleTitle(model, model.rules.rules[r]);
    return Status::Failure("the initial values cannot be computed: " + titles + " read each other in a circle");
  }
  StateValues values(model);
  for (const int32_t r : order.order) {
    const Rule& rule = model.rules.rules[r];
    values.Set(rule.variable, values.Evaluate(rule.math));
  }
  // The same rules are walked again, so records that no rule assigns stay untouched.
  for (const int32_t r : order.order) {
    const Symbol variable = model.rules.rules[r].variable;
    Store(model, variable, values.Get(variable));
  }
  return {};
}

}  // namespace plexa
