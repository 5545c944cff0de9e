/*
 * Lays the values that formulas read out in one flat vector, and puts rules into words for
 * messages. SymbolValues and SymbolSlot share one layout and have to change together. On the text
 * side, SymbolName feeds RuleTitle, from which the comma-separated lists and RuleLine are built.
 */
#include "model/rules.h"

#include "model/model.h"

namespace plexa {

std::vector<double> SymbolValues(const Model& model) {
  std::vector<double> values;
  // The extra 1 is for the time, which goes in last.
  values.reserve(static_cast<std::size_t>(model.metaboliteCount + model.compartmentCount) +
                 model.rules.parameters.size() + 1);
  for (int32_t m = 0; m < model.metaboliteCount; ++m) values.push_back(model.metabolites[m].concentration);
  for (int32_t c = 0; c < model.compartmentCount; ++c) values.push_back(model.compartments[c].volume);
  for (const ModelParameter& parameter : model.rules.parameters) values.push_back(parameter.value);
  values.push_back(0);
  return values;
}

// Each kind's index is offset by the lengths of the blocks before it. With 3 metabolites, 2
// compartments and 4 parameters, compartment 1 stands at 4, parameter 0 at 5 and the time at 9,
// the last of 10 values. The index itself is not checked against its block.
int32_t SymbolSlot(const Model& model, Symbol symbol) {
  switch (symbol.kind) {
    case SymbolKind::Concentration:
      return symbol.index;
    case SymbolKind::Volume:
      return model.metaboliteCount + symbol.index;
    case SymbolKind::Parameter:
      return model.metaboliteCount + model.compartmentCount + symbol.index;
    case SymbolKind::Time:
      break;
  }
  return model.metaboliteCount + model.compartmentCount + static_cast<int32_t>(model.rules.parameters.size());
}

std::string SymbolName(const Model& model, Symbol symbol) {
  switch (symbol.kind) {
    case SymbolKind::Concentration:
      return std::string(model.metabolites[symbol.index].name);
    case SymbolKind::Volume:
      return std::string(model.compartments[symbol.index].name);
    case SymbolKind::Parameter:
      return model.rules.parameters[symbol.index].id;
    case SymbolKind::Time:
      break;
  }
  return "time";
}

std::string RuleTitle(const Model& model, const Rule& rule) {
  const std::string variable = SymbolName(model, rule.variable);
  switch (rule.kind) {
    case RuleKind::Assignment:
      return "assignment rule for " + variable;
    case RuleKind::Rate:
      return "rate rule for " + variable;
    case RuleKind::InitialAssignment:
      break;
  }
  return "initial assignment to " + variable;
}

std::string RuleTitles(const Model& model) {
  std::string text;
  for (const Rule& rule : model.rules.rules) text += (text.empty() ? "" : ", ") + RuleTitle(model, rule);
  return text;
}

// True exactly when RulesOverTime returns a text that is not empty, since both test for the same
// kinds.
bool ModelRules::ActOverTime() const {
  for (const Rule& rule : rules) {
    if (rule.kind != RuleKind::InitialAssignment) return true;
  }
  return false;
}

std::string RulesOverTime(const Model& model) {
  std::string text;
  for (const Rule& rule : model.rules.rules) {
    if (rule.kind != RuleKind::InitialAssignment) text += (text.empty() ? "" : ", ") + RuleTitle(model, rule);
  }
  return text;
}

std::string JumpingRules(const Model& model) {
  std::string text;
  for (const Rule& rule : model.rules.rules) {
    // Initial assignments are passed over whatever their math, as they act only once and a jump
    // needs a run to happen in.
    if (rule.kind == RuleKind::InitialAssignment || !rule.math.CanJump()) continue;
    text += (text.empty() ? "" : ", ") + RuleTitle(model, rule);
  }
  return text;
}

std::string RuleLine(const Model& model, const Rule& rule) {
  // The expression holds symbols, not names, so the callback resolves each one against this model.
  const std::string formula =
      ExpressionText(rule.math, [&model](Symbol symbol) { return SymbolName(model, symbol); });
  const std::string variable = SymbolName(model, rule.variable);
  const std::string left = rule.kind == RuleKind::Rate ? "d" + variable + "/dt" : variable;
  return RuleTitle(model, rule) + ": " + left + " = " + formula;
}

}  // namespace plexa
