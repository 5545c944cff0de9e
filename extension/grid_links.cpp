#include "extension/grid_links.h"

#include <iterator>

#include <fmt/compile.h>
#include <fmt/format.h>

#include "extension/grid_rows.h"
#include "extension/unit_replicator.h"

namespace plexa {
namespace {

void Link(UnitReplicator& units, int64_t fromUnit, int64_t toUnit, int64_t r1, int64_t c1, int64_t r2, int64_t c2) {
  const int64_t M = units.BaseMetaboliteCount();
  for (int32_t j : units.MobileMetabolites()) {
    // Formatted on the stack: the name is copied into the step anyway.
    fmt::memory_buffer name;
    fmt::format_to(std::back_inserter(name), FMT_COMPILE("{},{}<->{},{} {}"), r1, c1, r2, c2,
                   units.BaseMetaboliteName(j));
    units.AddTransportStep({name.data(), name.size()}, fromUnit * M + j, toUnit * M + j, units.TransportRate(j));
  }
}

}  // namespace

void AddGridLinks(const GridLayout& grid, UnitReplicator& units) {
  const auto mobile = static_cast<int64_t>(units.MobileMetabolites().size());
  // Every row but the last links each cell downwards and all but its last
  // cell to the right; the last row only to the right.
  auto linksBefore = [&](int64_t row) {
    const int64_t links = row * (2 * grid.columns - 1) - (row == grid.rows ? grid.columns : 0);
    return RowPositions{0, links * mobile};
  };
  FillRows(grid, units, false, linksBefore, [&](UnitReplicator& part, int64_t firstRow, int64_t endRow) {
    for (int64_t r = firstRow; r < endRow; ++r) {
      for (int64_t c = 0; c < grid.columns; ++c) {
        if (r + 1 < grid.rows) Link(part, grid.Unit(r, c), grid.Unit(r + 1, c), r + 1, c + 1, r + 2, c + 1);
        if (c + 1 < grid.columns) Link(part, grid.Unit(r, c), grid.Unit(r, c + 1), r + 1, c + 1, r + 1, c + 2);
      }
    }
  });
}

}  // namespace plexa
