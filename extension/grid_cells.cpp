/*
 * Each function gives FillRows two things that must agree: where a row's records start, and a loop
 * that copies the cells of some rows. When FillRows splits the grid, the second half begins at the
 * computed start, so a count that differs from what the loop writes would leave gaps or overwrite
 * records.
 */
#include "extension/grid_cells.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <iterator>
#include <string>
#include <string_view>

#include "extension/grid_rows.h"
#include "extension/unit_replicator.h"

namespace plexa {

void CopyCellCompartments(const GridLayout& grid, UnitReplicator& units) {
  // With 3 columns and 2 base compartments a row takes 6 places, so row 4 starts 24 after the
  // current position.
  const int64_t perRow = grid.columns * units.BaseCompartmentCount();
  FillRows(
      grid, units, units.ScattersVolumes(), [&](int64_t row) { return RowPositions{row * perRow, 0}; },
      [&](UnitReplicator& part, int64_t firstRow, int64_t endRow) {
        ForEachCellInRows(grid, firstRow, endRow,
                          [&](int64_t, const std::string& suffix) { part.CopyCompartments(suffix); });
      });
}

void CopyCellMetabolites(const GridLayout& grid, UnitReplicator& units) {
  // Metabolites are placed by unit number, so no row moves either position.
  FillRows(
      grid, units, units.ScattersConcentrations(), [](int64_t) { return RowPositions{0, 0}; },
      [&](UnitReplicator& part, int64_t firstRow, int64_t endRow) {
        ForEachCellInRows(grid, firstRow, endRow, [&](int64_t unit, const std::string& suffix) {
          part.CopyMetabolites(unit, suffix, false);
        });
      });
}

void CopyCellSteps(const GridLayout& grid, UnitReplicator& units) {
  const int64_t perRow = grid.columns * units.BaseStepCount();
  FillRows(
      grid, units, units.ScattersParameters(), [&](int64_t row) { return RowPositions{0, row * perRow}; },
      [&](UnitReplicator& part, int64_t firstRow, int64_t endRow) {
        ForEachCellInRows(grid, firstRow, endRow,
                          [&](int64_t unit, const std::string& suffix) { part.CopySteps(unit, suffix); });
      });
}

void AddExternalLinks(const GridLayout& grid, UnitReplicator& units) {
  const int64_t M = units.BaseMetaboliteCount();
  const auto perRow = static_cast<int64_t>(grid.columns * units.MobileMetabolites().size());
  FillRows(
      grid, units, false, [&](int64_t row) { return RowPositions{0, row * perRow}; },
      [&](UnitReplicator& part, int64_t firstRow, int64_t endRow) {
        ForEachCellInRows(grid, firstRow, endRow, [&](int64_t unit, const std::string& suffix) {
          for (int32_t j : part.MobileMetabolites()) {
            fmt::memory_buffer name;
            // Drops the leading underscore: "_2,3" gives "ext<->2,3 " followed by the metabolite
            // name.
            fmt::format_to(std::back_inserter(name), FMT_COMPILE("ext<->{} {}"), std::string_view(suffix).substr(1),
                           part.BaseMetaboliteName(j));
            // The bare j lies in unit 0; with M = 5, metabolite 2 of unit 3 links 2 to 17.
            part.AddTransportStep({name.data(), name.size()}, j, unit * M + j, part.TransportRate(j));
          }
        });
      });
}

}  // namespace plexa
