#include "extension/grid_links.h"

#include <fmt/format.h>

#include "extension/unit_replicator.h"

namespace plexa {
namespace {

void Link(UnitReplicator& units, int64_t fromUnit, int64_t toUnit, int64_t r1, int64_t c1, int64_t r2, int64_t c2) {
  const int64_t M = units.BaseMetaboliteCount();
  for (int32_t j : units.MobileMetabolites()) {
    units.AddTransportStep(fmt::format("{},{}<->{},{} {}", r1, c1, r2, c2, units.BaseMetaboliteName(j)),
                           fromUnit * M + j, toUnit * M + j, units.TransportRate(j));
  }
}

}  // namespace

std::string CellSuffix(int64_t row, int64_t column) { return fmt::format("_{},{}", row + 1, column + 1); }

void AddGridLinks(const GridLayout& grid, UnitReplicator& units) {
  for (int64_t r = 0; r < grid.rows; ++r) {
    for (int64_t c = 0; c < grid.columns; ++c) {
      if (r + 1 < grid.rows) Link(units, grid.Unit(r, c), grid.Unit(r + 1, c), r + 1, c + 1, r + 2, c + 1);
      if (c + 1 < grid.columns) Link(units, grid.Unit(r, c), grid.Unit(r, c + 1), r + 1, c + 1, r + 1, c + 2);
    }
  }
}

}  // namespace plexa
