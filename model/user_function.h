#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/formula_node.h"
#include "model/output_item.h"

namespace plexa {

// One token of a user function. Identifier tokens name a model quantity by
// their item; all identifier tokens of a function with the same subtype share
// one item.
struct FunctionNode : TokenBase {
  std::shared_ptr<OutputItem> item;
};

// A function the user wrote over numbers and model quantities, kept, checked
// and written back but never evaluated here.
class UserFunction {
 public:
  std::string name;
  std::string description;
  std::vector<FunctionNode> nodes;

  // As UserFormula::Link, with the function's operands ('N' and 'I') and
  // prefix functions ('B', 'G' and 'R' besides those of formulas), and one
  // more rule: an operator whose right operand is a '(' token is an error.
  int Link();

  int ErrorCount() const { return errorCount_; }
  int ErrorPosition() const { return errorPosition_; }

 private:
  int errorCount_ = 0;
  int errorPosition_ = -1;
};

}  // namespace plexa
