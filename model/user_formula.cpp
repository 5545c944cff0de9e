/*
 * Links a user-written rate formula into a tree and computes its value for one step. Link must run
 * first, since Evaluate starts from the left link of nodes[0] and folds the tree from there.
 * Leaves are numbers, step parameters or metabolite amounts, the last reached from the step's
 * lists through rowPosition into amounts. UserFormulaRate finds the formula through the step's
 * kinetic type and hands over to Evaluate.
 */
#include "model/user_formula.h"

#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "model/formula_linker.h"
#include "model/formula_walk.h"
#include "model/kinetic_type.h"
#include "model/model.h"

namespace plexa {
namespace {

constexpr long double NotANumber = std::numeric_limits<long double>::quiet_NaN();

// Entry index of a step's index or value list, if the step holds one there.
template <typename List, typename Value>
bool EntryOf(const List& list, int32_t count, int32_t index, Value& entry) {
  // For the step's own lists, count comes from the list's size; the check against list.size()
  // matters for rowPosition, whose count is the model's metaboliteCount.
  if (index < 0 || index >= count || index >= static_cast<int32_t>(list.size())) return false;
  entry = list[index];
  return true;
}

class FormulaEvaluator {
 public:
  FormulaEvaluator(const std::vector<FormulaNode>& nodes, const Model& model, const double* amounts, const Step& step)
      : nodes_(nodes), model_(model), amounts_(amounts), step_(step) {}

  // Only the left operand is narrowed to double; the right one stays in extended precision, so
  // exchanging them can change the last digits of a result.
  long double ValueOf(TokenLink top) const {
    return FoldFormula<long double>(
        nodes_, top, [this](const FormulaNode* node) { return Leaf(node); },
        [](const FormulaNode& node, long double operand) { return ApplyFunction(node.subtype, operand); },
        [](const FormulaNode& node, long double left, long double right) {
          // The operand computed first is held as a double.
          return ApplyOperator(node.subtype, static_cast<double>(left), right);
        });
  }

 private:
  long double Leaf(const FormulaNode* node) const {
    // A null node counts as 0, as does a kind without a case below; a failed list lookup gives NaN
    // instead.
    if (node == nullptr) return 0;
    switch (node->kind) {
      case token::Number:
        return node->value;
      case token::Parameter: {
        double parameter = 0;
        return EntryOf(step_.parameters, step_.ParameterCount(), node->index, parameter) ? parameter : NotANumber;
      }
      case token::Substrate:
        return AmountOf(step_.substrates, step_.SubstrateCount(), node->index);
      case token::Product:
        return AmountOf(step_.products, step_.ProductCount(), node->index);
      case token::Modifier:
        return AmountOf(step_.modifiers, step_.ModifierCount(), node->index);
      default:
        return 0;
    }
  }

  // Takes two lookups: with substrates {4, 7} and rowPosition[7] = 2, index 1 names metabolite 7
  // and the result is amounts[2]. An index out of range in either lookup gives NaN before amounts
  // is read.
  long double AmountOf(std::span<const int32_t> metabolites, int32_t count, int32_t index) const {
    int32_t metabolite = 0;
    if (!EntryOf(metabolites, count, index, metabolite)) return NotANumber;
    int32_t row = 0;
    if (!EntryOf(model_.rowPosition, model_.metaboliteCount, metabolite, row)) return NotANumber;
    return amounts_[row];
  }

  static long double ApplyFunction(char subtype, long double x) {
    switch (subtype) {
      case '+':
        return x;
      case '-':
        return -x;
      case 'C':
        return std::cos(x);
      case 'S':
        return std::sin(x);
      case 'L':
        return std::log10(x);
      case 'l':
        return std::log(x);
      case 'e':
        return std::exp(x);
      default:
        return 0;
    }
  }

  static long double ApplyOperator(char subtype, long double left, long double right) {
    switch (subtype) {
      case '+':
        return left + right;
      case '-':
        return left - right;
      case '*':
        return left * right;
      case '/':
        return left / right;
      case '^':
        return std::pow(left, right);
      default:
        return 0;
    }
  }

  const std::vector<FormulaNode>& nodes_;
  const Model& model_;
  const double* amounts_;
  const Step& step_;
};

}  // namespace

int UserFormula::Link() {
  const detail::LinkOutcome outcome = detail::FormulaLinker<FormulaNode>(nodes, detail::FormulaRules).Link();
  errorCount_ = outcome.errorCount;
  errorPosition_ = outcome.errorPosition;
  return errorCount_;
}

long double UserFormula::Evaluate(const Model& model, const double* amounts, int stepIndex) const {
  if (nodes.empty() || stepIndex < 0 || stepIndex >= static_cast<int>(model.steps.size())) return 0;
  const TokenLink top = nodes[0].left;
  // A top at or below RootLink, or past the end of the list, means there is no tree to fold.
  if (top <= RootLink || top >= static_cast<TokenLink>(nodes.size())) return 0;
  return FormulaEvaluator(nodes, model, amounts, model.steps[stepIndex]).ValueOf(top);
}

long double UserFormulaRate(const Model& model, const double* amounts, int stepIndex) {
  // Checked here as well because Evaluate answers 0 for such a step, which would pass for a real
  // rate.
  if (stepIndex < 0 || stepIndex >= static_cast<int>(model.steps.size())) return NotANumber;
  const KineticType* type = model.steps[stepIndex].kineticType;
  if (type == nullptr || type->formula == nullptr) return NotANumber;
  return type->formula->Evaluate(model, amounts, stepIndex);
}

}  // namespace plexa
