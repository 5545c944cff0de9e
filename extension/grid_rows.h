#pragma once

#include <cstdint>

#include "extension/grid_links.h"
#include "extension/unit_replicator.h"
#include "model/run_concurrently.h"

namespace plexa {

// The compartment and step positions that some rows of a grid take.
struct RowPositions {
  int64_t compartments;
  int64_t steps;
};

// Below this many cells a second thread costs more than it saves.
inline constexpr int64_t kCellsWorthSplitting = 8192;

// Fills one kind of record for all rows of the grid through
// fill(part, firstRow, endRow). Rows take the positions in row order;
// positionsBefore(row) gives the compartment and step positions of a row
// relative to where units stands (row = grid.rows: past the last row).
// Unless inOrder, a large grid is filled in two halves of rows at once, each
// through a replicator placed at its first row. units goes on past the rows.
template <typename PositionsBefore, typename Fill>
void FillRows(const GridLayout& grid, UnitReplicator& units, bool inOrder, PositionsBefore positionsBefore,
              Fill fill) {
  const int64_t compartment = units.NextCompartment();
  const int64_t step = units.NextStep();
  if (inOrder || grid.rows < 2 || grid.rows * grid.columns < kCellsWorthSplitting) {
    fill(units, 0, grid.rows);
    return;
  }
  SplitInHalves(grid.rows, [&](int64_t firstRow, int64_t endRow) {
    const RowPositions before = positionsBefore(firstRow);
    UnitReplicator part = units.At(compartment + before.compartments, step + before.steps);
    fill(part, firstRow, endRow);
  });
  const RowPositions all = positionsBefore(grid.rows);
  units.MoveTo(compartment + all.compartments, step + all.steps);
}

}  // namespace plexa
