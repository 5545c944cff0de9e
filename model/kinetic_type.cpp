/*
 * Builds rate law records whose name arrays are sized once by the constructor and then filled by
 * index.
 */
#include "model/kinetic_type.h"

#include <utility>

#include "model/user_formula.h"

namespace plexa {

KineticType::KineticType() = default;

// A count of zero or below gives an empty name array, while the count field keeps the number as
// passed.
KineticType::KineticType(std::string typeName, int32_t substrates, int32_t products, int32_t modifiers,
                         int32_t parameters, RateFunction rateFunction, int16_t isReversible)
    : name(std::move(typeName)),
      substrateCount(substrates),
      productCount(products),
      modifierCount(modifiers),
      parameterCount(parameters),
      parameterNames(parameters > 0 ? parameters : 0),
      modifierRoles(modifiers > 0 ? modifiers : 0),
      reversible(isReversible),
      rate(rateFunction) {}

// Defined here because destroying the formula pointer needs the complete UserFormula, which the
// header only declares.
KineticType::~KineticType() = default;

void KineticType::SetParameterName(std::string parameterName, int index) {
  if (index < 0 || index >= static_cast<int>(parameterNames.size())) return;
  parameterNames[index] = std::move(parameterName);
}

void KineticType::SetModifierRole(std::string role, int index) {
  if (index < 0 || index >= static_cast<int>(modifierRoles.size())) return;
  modifierRoles[index] = std::move(role);
}

}  // namespace plexa
