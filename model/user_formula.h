#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/formula_node.h"

namespace plexa {

class Model;

// One token of a rate formula.
struct FormulaNode : TokenBase {
  // Position in the step's parameters, substrates, products or modifiers
  // that a 'k', 's', 'p' or 'm' token names.
  int32_t index = -1;
  // The identifier as the user wrote it.
  std::string name;
};

// The rate formula of a user-defined kinetic type, held as its token list in
// stored order; Link validates the list and links it into a tree.
class UserFormula {
 public:
  std::string name;
  // The formula as the user wrote it. Two user-defined types of one name are
  // the same type exactly when these texts are equal.
  std::string description;
  std::vector<FormulaNode> nodes;

  // Validates the token list and links it into a tree under the root token
  // (position 0). Returns the number of errors, 0 for a valid list; the first
  // error's position is ErrorPosition() (-1 when it has none). Linking again
  // gives the same tree.
  int Link();

  // The rate of step stepIndex of model: the value of the linked tree, in
  // extended precision, or 0 without a tree. amounts is indexed by the
  // metabolites' rowPosition; amounts are not divided by volumes. A 'k',
  // 's', 'p' or 'm' token whose index lies outside the step's list (or whose
  // metabolite lies outside the model) evaluates to NaN, so the fault shows
  // in the rate instead of reading another value.
  long double Evaluate(const Model& model, const double* amounts, int stepIndex) const;

  int ErrorCount() const { return errorCount_; }
  int ErrorPosition() const { return errorPosition_; }

 private:
  int errorCount_ = 0;
  int errorPosition_ = -1;
};

// The rate function of every user-defined kinetic type: the formula of the
// step's type, evaluated for that step. NaN when the step has no formula.
long double UserFormulaRate(const Model& model, const double* amounts, int stepIndex);

}  // namespace plexa
