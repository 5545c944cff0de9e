#include <fmt/format.h>

#include "extension/grid_links.h"
#include "extension/topologies.h"
#include "extension/unit_replicator.h"

namespace plexa {

// A grid whose cells follow the external unit 0, so every cell's unit number
// is one above its number in a plain grid.
void BuildGridInSoup(const ExtensionSettings& settings, UnitReplicator& units) {
  const GridLayout grid{settings.rows, settings.columns, 1};
  units.CopyCompartments("_ext");
  ForEachCell(grid, [&](int64_t, const std::string& suffix) { units.CopyCompartments(suffix); });
  units.CopyMetabolites(0, "_ext", false);
  ForEachCell(grid, [&](int64_t unit, const std::string& suffix) { units.CopyMetabolites(unit, suffix, false); });
  if (settings.gridInSoupReactionsInExternal) units.CopySteps(0, "_ext");
  ForEachCell(grid, [&](int64_t unit, const std::string& suffix) { units.CopySteps(unit, suffix); });

  // Every cell exchanges with the medium before any grid link; here the
  // external copy is the substrate, the reverse of the soup's links.
  const int64_t M = units.BaseMetaboliteCount();
  ForEachCell(grid, [&](int64_t unit, const std::string& suffix) {
    for (int32_t j : units.MobileMetabolites()) {
      units.AddTransportStep(fmt::format("ext<->{} {}", std::string_view(suffix).substr(1),
                                         units.BaseMetaboliteName(j)),
                             j, unit * M + j, units.TransportRate(j));
    }
  });
  AddGridLinks(grid, units);
}

}  // namespace plexa
