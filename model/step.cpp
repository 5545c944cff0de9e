/*
 * Sizes a step's arrays from the counts it is given and ties the step to its kinetic type, leaving
 * the caller to store the indices and values afterwards.
 */
#include "model/step.h"

#include <algorithm>
#include <utility>

#include "model/kinetic_type_database.h"

namespace plexa {
namespace {

// A negative count, which no reader lets through, holds nothing.
std::size_t Entries(int32_t count) { return static_cast<std::size_t>(std::max(count, 0)); }

}  // namespace

bool Step::Setup(std::string stepName, std::string typeName, int32_t substrateTotal,
                 int32_t productTotal, int32_t modifierTotal, int16_t isReversible) {
  substrates.assign(Entries(substrateTotal), 0);
  products.assign(Entries(productTotal), 0);
  modifiers.assign(Entries(modifierTotal), 0);
  parameters.clear();
  parameterScatter.assign(0);
  name = std::move(stepName);
  kineticTypeName = std::move(typeName);
  reversible = isReversible;
  // Looked up by the member, since typeName has already been moved from.
  kineticType = ProcessKineticTypes().Lookup(kineticTypeName);
  return kineticType != nullptr;
}

// Earlier values are dropped, so this comes before any parameter is stored.
void Step::SetParameterCount(int32_t n) {
  parameters.assign(Entries(n), 0.0);
  parameterScatter.assign(Entries(n));
}

void Step::SetModifierCount(int32_t n) {
  modifiers.assign(Entries(n), 0);
}

}  // namespace plexa
