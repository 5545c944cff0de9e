#include "sbml/user_formula_text.h"

#include <fmt/format.h>

#include <vector>

namespace plexa::sbml {
namespace {

// Builds the text bottom-up with an explicit stack, as the formula is
// evaluated: a left-associative chain of a million terms is a tree a
// million levels deep.
class FormulaWriter {
 public:
  FormulaWriter(const std::vector<FormulaNode>& nodes, const StepOperands& operands)
      : nodes_(nodes), operands_(operands) {}

  std::optional<std::string> TextOf(TokenLink top) {
    work_.push_back({top, false});
    while (!work_.empty()) {
      const auto [link, childrenDone] = work_.back();
      work_.pop_back();
      if (childrenDone) {
        Combine(nodes_[link]);
        continue;
      }
      const FormulaNode* node = NodeAt(link);
      const bool unary = node != nullptr && node->kind == token::Function;
      const bool binary = node != nullptr && node->kind == token::Operator && IsArithmetic(node->subtype);
      if (!unary && !binary) {
        std::optional<std::string> leaf = Leaf(node);
        if (!leaf) return std::nullopt;
        texts_.push_back(std::move(*leaf));
        continue;
      }
      work_.push_back({link, true});
      if (binary) work_.push_back({node->right, false});
      work_.push_back({node->left, false});
    }
    return texts_.back();
  }

 private:
  struct Work {
    TokenLink link;
    bool childrenDone;
  };

  static bool IsArithmetic(char subtype) {
    return subtype == '+' || subtype == '-' || subtype == '*' || subtype == '/' || subtype == '^';
  }

  const FormulaNode* NodeAt(TokenLink link) const {
    if (link <= RootLink || link >= static_cast<TokenLink>(nodes_.size())) return nullptr;
    return &nodes_[link];
  }

  std::optional<std::string> Leaf(const FormulaNode* node) const {
    if (node == nullptr) return "0";
    switch (node->kind) {
      case token::Number:
        return fmt::format("{:.17g}", node->value);
      case token::Parameter:
        return Entry(operands_.parameters, node->index);
      case token::Substrate:
        return Amount(operands_.substrates, node->index);
      case token::Product:
        return Amount(operands_.products, node->index);
      case token::Modifier:
        return Amount(operands_.modifiers, node->index);
      default:
        return "0";
    }
  }

  static std::optional<std::string> Entry(const std::vector<std::string>& list, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(list.size())) return std::nullopt;
    return list[index];
  }

  static std::optional<std::string> Amount(const std::vector<StepOperands::Metabolite>& list, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(list.size())) return std::nullopt;
    return "(" + list[index].species + " * " + list[index].compartment + ")";
  }

  void Combine(const FormulaNode& node) {
    if (node.kind == token::Function) {
      std::string& operand = texts_.back();
      operand = ApplyFunction(node.subtype, operand);
      return;
    }
    std::string right = std::move(texts_.back());
    texts_.pop_back();
    std::string& left = texts_.back();
    left = "(" + left + " " + node.subtype + " " + right + ")";
  }

  static std::string ApplyFunction(char subtype, const std::string& x) {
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
        return "log10(" + x + ")";
      case 'l':
        return "ln(" + x + ")";
      case 'e':
        return "exp(" + x + ")";
      default:
        return "0";
    }
  }

  const std::vector<FormulaNode>& nodes_;
  const StepOperands& operands_;
  std::vector<Work> work_;
  std::vector<std::string> texts_;
};

}  // namespace

std::optional<std::string> UserFormulaText(const UserFormula& formula, const StepOperands& operands) {
  if (formula.nodes.empty()) return std::nullopt;
  const TokenLink top = formula.nodes[0].left;
  if (top <= RootLink || top >= static_cast<TokenLink>(formula.nodes.size())) return std::nullopt;
  return FormulaWriter(formula.nodes, operands).TextOf(top);
}

}  // namespace plexa::sbml
