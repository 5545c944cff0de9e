/*
 * Counts, for each rule of the wanted kinds, how many chosen rules it still waits for and releases
 * it into the order once that count reaches zero, working on positions in chosen until the result.
 */
#include "model/rule_order.h"

#include <algorithm>
#include <queue>

namespace plexa {

RuleOrder DependencyOrder(const ModelRules& rules, const std::vector<RuleKind>& kinds) {
  std::vector<int32_t> chosen;
  for (int32_t r = 0; r < static_cast<int32_t>(rules.rules.size()); ++r) {
    if (std::find(kinds.begin(), kinds.end(), rules.rules[r].kind) != kinds.end()) chosen.push_back(r);
  }
  // needs[i]: how many chosen rules rule chosen[i] still waits for;
  // readers[j]: the chosen rules that read chosen[j]'s variable.
  std::vector<int32_t> needs(chosen.size(), 0);
  std::vector<std::vector<int32_t>> readers(chosen.size());
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    for (std::size_t j = 0; j < chosen.size(); ++j) {
      // A rule whose math reads its own variable counts itself here, so its count never reaches 0
      // and it ends up in cycle.
      if (rules.rules[chosen[i]].math.Reads(rules.rules[chosen[j]].variable)) {
        ++needs[i];
        readers[j].push_back(static_cast<int32_t>(i));
      }
    }
  }
  // Smallest position first, and chosen ascends: if only rule 0 of rules 0 to 2 reads anything,
  // namely rule 2's variable, the order is 1, 2, 0.
  std::priority_queue<int32_t, std::vector<int32_t>, std::greater<>> ready;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (needs[i] == 0) ready.push(static_cast<int32_t>(i));
  }
  RuleOrder result;
  while (!ready.empty()) {
    const int32_t i = ready.top();
    ready.pop();
    result.order.push_back(chosen[i]);
    for (const int32_t reader : readers[i]) {
      if (--needs[reader] == 0) ready.push(reader);
    }
  }
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (needs[i] > 0) result.cycle.push_back(chosen[i]);
  }
  return result;
}

}  // namespace plexa
