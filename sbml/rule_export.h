#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/expression.h"

class ASTNode;

namespace plexa::sbml {

// The SBML math of expression, each symbol as the identifier ids gives it
// (one per entry of expression.Symbols(); the time becomes the csymbol
// time). The inverse of TranslateMath for every expression it makes.
std::unique_ptr<::ASTNode> MathOf(const Expression& expression, const std::vector<std::string>& ids);

}  // namespace plexa::sbml
