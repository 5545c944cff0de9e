#pragma once

#include <cstdint>
#include <string>

#include "model/unit_names.h"

namespace plexa {

class UnitReplicator;

// Cells numbered row by row after firstUnit units (1 when an external unit
// comes first).
struct GridLayout {
  int64_t rows;
  int64_t columns;
  int64_t firstUnit;

  int64_t Unit(int64_t row, int64_t column) const { return firstUnit + row * columns + column; }
};

// Calls visit(unit, suffix) for every cell of rows firstRow to endRow-1,
// row by row.
template <typename Visit>
void ForEachCellInRows(const GridLayout& grid, int64_t firstRow, int64_t endRow, Visit visit) {
  for (int64_t r = firstRow; r < endRow; ++r) {
    for (int64_t c = 0; c < grid.columns; ++c) visit(grid.Unit(r, c), CellSuffix(r, c));
  }
}

// The transport steps inside the grid: each cell, row by row, links first
// downwards and then to the right, each for every mobile metabolite. The
// upper or left cell's copy is the substrate.
void AddGridLinks(const GridLayout& grid, UnitReplicator& units);

}  // namespace plexa
