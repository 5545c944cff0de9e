#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "model/expression.h"

class ASTNode;

namespace plexa::sbml {

class SbmlModelIndex;

// The symbol an SBML identifier stands for in a rule's math, or the number
// it stands for, or what stops it, worded to follow "math" ("uses the
// reaction R1").
using SymbolOf = std::function<std::variant<Symbol, double, std::string>(const std::string& id)>;

// Translates SBML Level 3 math into an expression: numbers, the csymbols
// time and avogadro, the constants, arithmetic, powers and roots,
// logarithms, the trigonometric and hyperbolic functions and their inverses,
// abs, floor, ceiling, factorial, max, min, rem, quotient, relations,
// logicals and piecewise, and calls of the model's function definitions,
// expanded in place. A species stands for its concentration, or for its
// concentration times its compartment's volume where it has only substance
// units. Returns the expression, or what stops it, worded to
// follow "whose math" ("uses the csymbol delay").
std::variant<Expression, std::string> TranslateMath(const ::ASTNode& math, const SbmlModelIndex& model,
                                                    const SymbolOf& symbolOf);

}  // namespace plexa::sbml
