#include "model/model.h"

namespace plexa {

// Substrates count -1 and products +1, in float; modifiers count nothing and
// a metabolite listed twice counts twice, so one that is substrate and
// product of the same step has 0 there.
void Model::BuildStoichiometry(bool clearFirst) {
  if (clearFirst) stoichiometry.Reset(stoichiometry.Rows(), stoichiometry.Columns());
  for (int32_t j = 0; j < stepCount; ++j) {
    const Step& step = steps[j];
    for (int32_t k = 0; k < step.substrateCount; ++k) stoichiometry.Add(step.substrates[k], j, -1.0f);
    for (int32_t k = 0; k < step.productCount; ++k) stoichiometry.Add(step.products[k], j, 1.0f);
  }
}

}  // namespace plexa
