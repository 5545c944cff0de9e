/*
 * Builds a grid without an external unit: firstUnit is 0, so the cell in row 0 and column 0 is
 * unit 0.
 */
#include "extension/grid_cells.h"
#include "extension/grid_links.h"
#include "extension/topologies.h"

namespace plexa {

void BuildGrid(const ExtensionSettings& settings, UnitReplicator& units) {
  const GridLayout grid{settings.rows, settings.columns, 0};
  CopyCellCompartments(grid, units);
  CopyCellMetabolites(grid, units);
  CopyCellSteps(grid, units);
  AddGridLinks(grid, units);
}

}  // namespace plexa
