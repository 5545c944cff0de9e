#include "model/rules.h"

#include "model/model.h"

namespace plexa {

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
    if (rule.kind == RuleKind::InitialAssignment || !rule.math.CanJump()) continue;
    text += (text.empty() ? "" : ", ") + RuleTitle(model, rule);
  }
  return text;
}

std::string RuleLine(const Model& model, const Rule& rule) {
  const std::string formula =
      ExpressionText(rule.math, [&model](Symbol symbol) { return SymbolName(model, symbol); });
  const std::string variable = SymbolName(model, rule.variable);
  const std::string left = rule.kind == RuleKind::Rate ? "d" + variable + "/dt" : variable;
  return RuleTitle(model, rule) + ": " + left + " = " + formula;
}

}  // namespace plexa
