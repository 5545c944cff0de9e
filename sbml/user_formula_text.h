#pragma once

#include <optional>
#include <string>

#include "model/user_formula.h"
#include "sbml/rate_law_text.h"

namespace plexa::sbml {

// The linked tree of a user-defined rate formula as an SBML Level 3 infix
// formula: 'k' tokens become the step's parameters, 's', 'p' and 'm' tokens
// the amounts (species * compartment) of its substrates, products and
// modifiers, numbers are written to round-trip. Empty when the formula has
// no tree or names an operand the step lacks.
std::optional<std::string> UserFormulaText(const UserFormula& formula, const StepOperands& operands);

}  // namespace plexa::sbml
