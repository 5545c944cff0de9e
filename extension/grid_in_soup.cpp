#include "extension/grid_cells.h"
#include "extension/grid_links.h"
#include "extension/topologies.h"
#include "extension/unit_replicator.h"
#include "model/unit_names.h"

namespace plexa {

// A grid whose cells follow the external unit 0, so every cell's unit number
// is one above its number in a plain grid. Every cell exchanges with the
// medium before any grid link; here the external copy is the substrate, the
// reverse of the soup's links.
void BuildGridInSoup(const ExtensionSettings& settings, UnitReplicator& units) {
  const GridLayout grid{settings.rows, settings.columns, 1};
  const std::string external = SoupSuffix(0);
  units.CopyCompartments(external);
  CopyCellCompartments(grid, units);
  units.CopyMetabolites(0, external, false);
  CopyCellMetabolites(grid, units);
  if (settings.gridInSoupReactionsInExternal) units.CopySteps(0, external);
  CopyCellSteps(grid, units);
  AddExternalLinks(grid, units);
  AddGridLinks(grid, units);
}

}  // namespace plexa
