#pragma once

#include "extension/grid_links.h"

namespace plexa {

class UnitReplicator;

// The copies of the base model in the cells of a grid, each kind for every
// cell, row by row. A kind that draws no random number is copied on two
// threads; one that draws is copied in order, so every value gets the draw
// it would get in one loop.
void CopyCellCompartments(const GridLayout& grid, UnitReplicator& units);
void CopyCellMetabolites(const GridLayout& grid, UnitReplicator& units);
void CopyCellSteps(const GridLayout& grid, UnitReplicator& units);

// A transport step between every cell and the external unit 0 for each
// mobile metabolite, the external copy as substrate, cell by cell.
void AddExternalLinks(const GridLayout& grid, UnitReplicator& units);

}  // namespace plexa
