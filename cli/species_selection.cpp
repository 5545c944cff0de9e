/*
 * Picks metabolites by shell patterns in one pass over the model, noting which patterns found
 * something.
 */
#include "cli/species_selection.h"

#include <fnmatch.h>

#include "model/model.h"

namespace plexa::cli {

std::optional<std::string> SelectSpecies(const Model& model, const std::vector<std::string>& patterns,
                                         std::vector<int32_t>& chosen) {
  chosen.clear();
  std::vector<bool> matched(patterns.size(), false);
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    bool take = patterns.empty();
    // Does not stop at the first match: with "A_*" and "A_1", the metabolite A_1 must mark both
    // patterns, or the second would be reported as unmatched.
    for (std::size_t p = 0; p < patterns.size(); ++p) {
      if (::fnmatch(patterns[p].c_str(), model.metabolites[m].name.c_str(), 0) != 0) continue;
      matched[p] = true;
      take = true;
    }
    if (take) chosen.push_back(m);
  }
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    if (!matched[p]) return "no metabolite matches '" + patterns[p] + "'";
  }
  return std::nullopt;
}

}  // namespace plexa::cli
