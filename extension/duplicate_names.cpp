/*
 * Finds repeated names in one pass per kind of record; a metabolite and a step sharing a name do
 * not count as duplicates.
 */
#include "extension/duplicate_names.h"

#include <string_view>
#include <unordered_map>

#include "model/model.h"

namespace plexa {
namespace {

// name(i) gives the name of record i of count.
template <typename NameOf>
std::vector<std::string> Duplicates(int32_t count, NameOf name) {
  // Keys are views, not copies, so the names must stay unchanged during the scan.
  std::unordered_map<std::string_view, int32_t> seen;
  seen.reserve(static_cast<std::size_t>(count));
  std::vector<std::string> repeated;
  for (int32_t i = 0; i < count; ++i) {
    const std::string_view text = name(i);
    // Testing for exactly 2 lists a name once: A, B, A, A adds A at the third record only.
    if (++seen[text] == 2) repeated.emplace_back(text);
  }
  return repeated;
}

}  // namespace

DuplicateNames FindDuplicateNames(const Model& model) {
  DuplicateNames names;
  names.compartments = Duplicates(model.compartmentCount,
                                  [&](int32_t c) -> std::string_view { return model.compartments[c].name; });
  names.metabolites =
      Duplicates(model.metaboliteCount, [&](int32_t m) -> std::string_view { return model.metabolites[m].name; });
  names.steps = Duplicates(model.stepCount, [&](int32_t s) -> std::string_view { return model.steps[s].name; });
  return names;
}

}  // namespace plexa
