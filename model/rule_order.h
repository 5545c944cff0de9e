#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/rules.h"

namespace plexa {

// The rules of kinds in an order in which each comes after every rule of
// those kinds whose variable its math reads: Kahn's topological order, ties
// broken by the rules' own order. The positions index rules.rules; no order
// exists when the rules read each other in a circle, and then cycle holds
// the rules left over (every one on a circle or after one).
struct RuleOrder {
  std::vector<int32_t> order;
  std::vector<int32_t> cycle;
  bool Exists() const { return cycle.empty(); }
};

RuleOrder DependencyOrder(const ModelRules& rules, const std::vector<RuleKind>& kinds);

}  // namespace plexa
