/*
 * Keeps refused elements in groups of equal kind and reason, in the order each pair first came;
 * Add finds or opens the group, and Text writes them out in that order.
 */
#include "sbml/import_blockers.h"

#include <algorithm>

namespace plexa::sbml {

void ImportBlockers::Add(const std::string& kind, const std::string& id, const std::string& why) {
  auto group = std::find_if(groups_.begin(), groups_.end(),
                            [&](const Group& g) { return g.kind == kind && g.why == why; });
  // Growing the vector invalidates its iterators, so group takes the one insert returns.
  if (group == groups_.end()) group = groups_.insert(groups_.end(), Group{kind, why, {}});
  group->ids.push_back(id.empty() ? "(no id)" : id);
}

std::string ImportBlockers::Text() const {
  std::string text;
  for (const Group& group : groups_) {
    if (!text.empty()) text += "; ";
    text += group.kind;
    for (std::size_t i = 0; i < group.ids.size(); ++i) text += (i == 0 ? " " : ", ") + group.ids[i];
    if (!group.why.empty()) text += " " + group.why;
  }
  return text;
}

}  // namespace plexa::sbml
