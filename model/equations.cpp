#include <string>
#include <vector>

#include "model/model.h"

namespace plexa {
namespace {

void AppendNames(std::string& text, const std::vector<Metabolite>& metabolites, const std::vector<int32_t>& indices,
                 int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) text += " + ";
    text += metabolites[indices[i]].name;
  }
}

}  // namespace

// Coefficients and modifiers never appear; a metabolite listed twice is
// written twice, and the step's own reversible flag picks the arrow.
void Model::BuildEquations() {
  for (int32_t s = 0; s < stepCount; ++s) {
    Step& step = steps[s];
    step.equation.clear();
    AppendNames(step.equation, metabolites, step.substrates, step.substrateCount);
    step.equation += step.reversible ? " = " : " -> ";
    AppendNames(step.equation, metabolites, step.products, step.productCount);
  }
}

}  // namespace plexa
