#include <algorithm>
#include <utility>
#include <vector>

#include "model/model.h"
#include "model/moiety_name.h"

namespace plexa {

void Model::BuildMoieties() {
  moietyCount = dependentCount;
  std::vector<Metabolite> fresh(static_cast<std::size_t>(std::max(moietyCount, 1)));
  moieties.swap(fresh);
  std::vector<std::pair<int32_t, float>> terms;
  std::vector<MoietyTerm> named;
  for (int32_t m = 0; m < moietyCount; ++m) {
    // The relation row lists analysis positions; its name takes the terms in
    // metabolite index order.
    terms.clear();
    for (const SparseEntry& entry : conservationMatrix.Row(independentCount + m)) {
      const int32_t metabolite = rowOrder[entry.column];
      if (metabolites[metabolite].type != MetaboliteType::Fixed) terms.emplace_back(metabolite, entry.value);
    }
    std::sort(terms.begin(), terms.end());
    named.clear();
    for (const auto& [metabolite, coefficient] : terms) named.push_back(MoietyTerm{metabolites[metabolite].name, coefficient});
    Metabolite& moiety = moieties[m];
    moiety.name = MoietyName(named);
    moiety.type = MetaboliteType::Moiety;
    moiety.compartment = 0;
  }
  ComputeMoietyTotals();
}

// Terms in increasing analysis position, each coefficient times the volume
// of the metabolite's compartment times its concentration. Metabolites
// outside the relation add nothing: an infinite or undefined concentration
// elsewhere in the model leaves the total alone.
void Model::ComputeMoietyTotals() {
  for (int32_t m = 0; m < moietyCount; ++m) {
    double total = 0;
    for (const SparseEntry& entry : conservationMatrix.Row(independentCount + m)) {
      if (entry.column >= internalCount) continue;
      const Metabolite& metabolite = metabolites[rowOrder[entry.column]];
      total += static_cast<double>(entry.value) * compartments[metabolite.compartment].volume * metabolite.concentration;
    }
    moieties[m].concentration = total;
  }
}

}  // namespace plexa
