/*
 * Brings a step into a consistent state for a given kinetic type and given list lengths. Both
 * Setup overloads pass through Shape and differ only in where the type comes from. Shape drops all
 * parameters, so SetParameterCount has to come after Setup.
 */
#include "model/step.h"

#include <algorithm>
#include <utility>

#include "model/kinetic_type.h"
#include "model/kinetic_type_database.h"

namespace plexa {
namespace {

// A negative count, which no reader lets through, holds nothing.
std::size_t Entries(int32_t count) { return static_cast<std::size_t>(std::max(count, 0)); }

// Everything of Setup but the type.
void Shape(Step& step, std::string stepName, std::string typeName, int32_t substrateTotal, int32_t productTotal,
           int32_t modifierTotal, int16_t isReversible) {
  // Entries turns a count of -1 into 0; cast directly, it would become a huge unsigned length.
  step.substrates.assign(Entries(substrateTotal), 0);
  step.products.assign(Entries(productTotal), 0);
  step.modifiers.assign(Entries(modifierTotal), 0);
  step.parameters.clear();
  step.parameterScatter.assign(0);
  step.name = std::move(stepName);
  step.kineticTypeName = std::move(typeName);
  step.reversible = isReversible;
}

}  // namespace

bool Step::Setup(const KineticTypeDatabase& types, std::string stepName, std::string typeName, int32_t substrateTotal,
                 int32_t productTotal, int32_t modifierTotal, int16_t isReversible) {
  Shape(*this, std::move(stepName), std::move(typeName), substrateTotal, productTotal, modifierTotal, isReversible);
  // Looks up by the member because typeName has been moved from. When nothing is found, the step
  // keeps its shape and type name, with a null kineticType.
  kineticType = types.Lookup(kineticTypeName);
  return kineticType != nullptr;
}

void Step::Setup(std::string stepName, const KineticType& type, int32_t substrateTotal, int32_t productTotal,
                 int32_t modifierTotal, int16_t isReversible) {
  Shape(*this, std::move(stepName), type.name, substrateTotal, productTotal, modifierTotal, isReversible);
  // Only the address is kept, so type must outlive the step's use of it.
  kineticType = &type;
}

void Step::SetParameterCount(int32_t n) {
  // Both lists are sized together to keep one scatter entry per parameter.
  parameters.assign(Entries(n), 0.0);
  parameterScatter.assign(Entries(n));
}

void Step::SetModifierCount(int32_t n) {
  modifiers.assign(Entries(n), 0);
}

}  // namespace plexa
