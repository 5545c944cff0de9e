#include <span>
#include <string>
#include <vector>

#include "model/model.h"

namespace plexa {
namespace {

void AppendNames(std::string& text, const std::vector<Metabolite>& metabolites, std::span<const int32_t> indices,
                 int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) text += " + ";
    text += metabolites[indices[i]].name;
  }
}

}  // namespace

// Coefficients and modifiers never appear; a metabolite listed twice is
// written twice, and the step's own reversible flag picks the arrow.
// Each equation is composed in one reused buffer and then stored at its
// exact length.
void Model::BuildEquations() {
  std::string text;
  for (int32_t s = 0; s < stepCount; ++s) {
    Step& step = steps[s];
    text.clear();
    AppendNames(text, metabolites, step.substrates, step.substrateCount);
    text += step.reversible ? " = " : " -> ";
    AppendNames(text, metabolites, step.products, step.productCount);
    step.equation = text;
  }
}

}  // namespace plexa
