#include "model/step.h"

#include <algorithm>
#include <utility>

#include "model/kinetic_type_database.h"

namespace plexa {
namespace {

std::size_t SlotsFor(int32_t count) { return static_cast<std::size_t>(std::max(count, 1)); }

}  // namespace

bool Step::Setup(std::string stepName, std::string stepEquation, std::string typeName, int32_t substrateTotal,
                 int32_t productTotal, int32_t modifierTotal, int16_t isReversible) {
  substrates.assign(SlotsFor(substrateTotal), 0);
  products.assign(SlotsFor(productTotal), 0);
  modifiers.assign(1, 0);
  parameters.assign(1, 0.0);
  parameterScatter.assign(1);
  substrateCount = substrateTotal;
  productCount = productTotal;
  parameterCount = 0;
  modifierCount = modifierTotal;
  name = std::move(stepName);
  equation = std::move(stepEquation);
  kineticTypeName = std::move(typeName);
  reversible = isReversible;
  kineticType = ProcessKineticTypes().Lookup(kineticTypeName);
  return kineticType != nullptr;
}

void Step::SetParameterCount(int32_t n) {
  parameters.assign(SlotsFor(n), 0.0);
  parameterScatter.assign(SlotsFor(n));
  parameterCount = n;
}

void Step::SetModifierCount(int32_t n) {
  modifiers.assign(SlotsFor(n), 0);
  modifierCount = n;
}

}  // namespace plexa
