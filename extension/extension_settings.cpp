/*
 * Works out how many units, links and records an extension has. ComputeStatistics counts the
 * mobile metabolites, has DeriveCounts fill in the topology's counts, and multiplies the base
 * model's counts by them. The derived counts stay in settings, so they are current only until a
 * size, the topology or a mobile flag changes.
 */
#include "extension/extension_settings.h"

#include <limits>

#include "model/model.h"

namespace plexa {

ExtensionSettings ExtensionSettings::StartValues() {
  ExtensionSettings settings;
  settings.soupUnits = 2;
  settings.gridRows = 1;
  settings.gridColumns = 2;
  settings.gridInSoupRows = 1;
  settings.gridInSoupColumns = 2;
  settings.topology = UnitTopology::Grid;
  return settings;
}

void ExtensionSettings::DeriveCounts() {
  switch (topology) {
    case UnitTopology::Soup:
      rows = columns = 0;
      // One external unit joins the soup units, each linked to it once.
      unitCount = int64_t{soupUnits} + 1;
      linkCount = soupUnits;
      return;
    case UnitTopology::Grid:
      rows = gridRows;
      columns = gridColumns;
      unitCount = rows * columns;
      // Vertical plus horizontal neighbour pairs: 3 x 4 gives 4 · 2 + 3 · 3 = 17.
      linkCount = columns * (rows - 1) + rows * (columns - 1);
      return;
    case UnitTopology::GridInSoup:
      rows = gridInSoupRows;
      columns = gridInSoupColumns;
      unitCount = rows * columns + 1;
      // The grid's own links plus one per cell to the external unit: 3 x 4 gives 4 · 5 + 3 · 3 =
      // 29, which is 17 + 12.
      linkCount = columns * (2 * rows - 1) + rows * (columns - 1);
      return;
  }
}

bool ExtensionSettings::ExternalUnitHasSteps() const {
  if (topology == UnitTopology::Soup) return soupReactionsInExternal;
  if (topology == UnitTopology::GridInSoup) return gridInSoupReactionsInExternal;
  return true;
}

bool ExtensionStatistics::FitsInModel() const {
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
  return units <= kLimit && compartments <= kLimit && metabolites <= kLimit && steps <= kLimit;
}

ExtensionStatistics ComputeStatistics(const Model& base, ExtensionSettings& settings) {
  // Reset first, so repeated calls do not add up.
  settings.mobileCount = 0;
  for (int32_t j = 0; j < base.metaboliteCount; ++j) settings.mobileCount += base.metabolites[j].mobile != 0;
  settings.DeriveCounts();

  const int64_t units = settings.unitCount;
  const int64_t unitsWithSteps = settings.ExternalUnitHasSteps() ? units : units - 1;
  ExtensionStatistics statistics;
  statistics.units = units;
  statistics.compartments =
      settings.topology == UnitTopology::Soup && settings.singleUnit ? base.compartmentCount : base.compartmentCount * units;
  statistics.metabolites = base.metaboliteCount * units;
  statistics.mobileMetabolites = settings.mobileCount;
  // Each mobile metabolite adds one transport step per link.
  statistics.steps = base.stepCount * unitsWithSteps + settings.linkCount * settings.mobileCount;
  return statistics;
}

}  // namespace plexa
