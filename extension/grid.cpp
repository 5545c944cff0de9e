#include "extension/grid_links.h"
#include "extension/topologies.h"
#include "extension/unit_replicator.h"

namespace plexa {

void BuildGrid(const ExtensionSettings& settings, UnitReplicator& units) {
  const GridLayout grid{settings.rows, settings.columns, 0};
  ForEachCell(grid, [&](int64_t, const std::string& suffix) { units.CopyCompartments(suffix); });
  ForEachCell(grid, [&](int64_t unit, const std::string& suffix) { units.CopyMetabolites(unit, suffix, false); });
  ForEachCell(grid, [&](int64_t unit, const std::string& suffix) { units.CopySteps(unit, suffix); });
  AddGridLinks(grid, units);
}

}  // namespace plexa
