#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "model/metabolite.h"
#include "model/step.h"

namespace plexa {

// The equation of a step as composed from its substrate and product names,
// piece by piece: emit(text) is called for each name, each " + " between
// names and the arrow, " = " for a reversible step and " -> " otherwise.
// Coefficients and modifiers never appear; a metabolite listed twice
// appears twice. Writers emit straight into their output, so an extended
// model need not store millions of equations it only ever writes.
template <typename Emit>
void ComposeEquation(const Step& step, const std::vector<Metabolite>& metabolites, Emit&& emit) {
  auto names = [&](std::span<const int32_t> indices, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      if (i > 0) emit(std::string_view(" + "));
      emit(std::string_view(metabolites[indices[i]].name));
    }
  };
  names(step.substrates, step.SubstrateCount());
  emit(std::string_view(step.reversible ? " = " : " -> "));
  names(step.products, step.ProductCount());
}

}  // namespace plexa
