/*
 * Folds a formula's node tree into one infix string, each node wrapping the finished texts of its
 * operands. A leaf that names an operand the step lacks throws a private exception, which the
 * entry function turns into an empty result, so a caller gets the whole formula or nothing.
 */
#include "sbml/user_formula_text.h"

#include <fmt/format.h>

#include <vector>

#include "model/formula_walk.h"

namespace plexa::sbml {
namespace {

// Signals a token naming an operand the step lacks.
struct MissingOperand {};

std::string Entry(const std::vector<std::string>& list, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(list.size())) throw MissingOperand{};
  return list[index];
}

std::string Amount(const std::vector<StepOperands::Metabolite>& list, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(list.size())) throw MissingOperand{};
  // The parentheses keep the product whole as a divisor: k / (S * C) would otherwise read as (k /
  // S) * C.
  return "(" + list[index].species + " * " + list[index].compartment + ")";
}

std::string LeafText(const FormulaNode* node, const StepOperands& operands) {
  if (node == nullptr) return "0";
  switch (node->kind) {
    case token::Number:
      // Seventeen significant digits identify every double: 0.1 is written as 0.10000000000000001.
      return fmt::format("{:.17g}", node->value);
    case token::Parameter:
      return Entry(operands.parameters, node->index);
    case token::Substrate:
      return Amount(operands.substrates, node->index);
    case token::Product:
      return Amount(operands.products, node->index);
    case token::Modifier:
      return Amount(operands.modifiers, node->index);
    default:
      return "0";
  }
}

std::string FunctionText(char subtype, const std::string& x) {
  switch (subtype) {
    case '+':
      return x;
    case '-':
      return "(-" + x + ")";
    case 'C':
      return "cos(" + x + ")";
    case 'S':
      return "sin(" + x + ")";
    case 'L':
      // Subtypes 'L' and 'l' differ only in case; both logarithms are spelled out because the base
      // of a plain log depends on the parser's settings.
      return "log10(" + x + ")";
    case 'l':
      return "ln(" + x + ")";
    case 'e':
      return "exp(" + x + ")";
    default:
      return "0";
  }
}

}  // namespace

std::optional<std::string> UserFormulaText(const UserFormula& formula, const StepOperands& operands) {
  if (formula.nodes.empty()) return std::nullopt;
  // Node 0 only holds the link to the top of the tree; a link outside the node list is refused
  // before the fold follows it.
  const TokenLink top = formula.nodes[0].left;
  if (top <= RootLink || top >= static_cast<TokenLink>(formula.nodes.size())) return std::nullopt;
  try {
    return FoldFormula<std::string>(
        formula.nodes, top, [&operands](const FormulaNode* node) { return LeafText(node, operands); },
        [](const FormulaNode& node, std::string operand) { return FunctionText(node.subtype, operand); },
        [](const FormulaNode& node, std::string left, std::string right) {
          // Each operator brings its own parentheses, so the tree's grouping survives whatever the
          // precedence: a - (b - c) becomes "(a - (b - c))".
          return "(" + left + " " + node.subtype + " " + right + ")";
        });
  } catch (const MissingOperand&) {
    return std::nullopt;
  }
}

}  // namespace plexa::sbml
