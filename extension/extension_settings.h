#pragma once

#include <cstdint>
#include <string>

namespace plexa {

class Model;

enum class UnitTopology : int32_t { Soup = 0, Grid = 1, GridInSoup = 2 };

// Accepted ranges of the unit counts.
inline constexpr uint32_t kMaxSoupUnits = 16385;
inline constexpr uint32_t kMaxGridSide = 1024;

// The user's choices for one extension and the unit and link counts derived
// from them.
struct ExtensionSettings {
  UnitTopology topology = UnitTopology::Soup;
  uint32_t soupUnits = 0;
  uint32_t gridRows = 0;
  uint32_t gridColumns = 0;
  uint32_t gridInSoupRows = 0;
  uint32_t gridInSoupColumns = 0;
  bool soupReactionsInExternal = false;
  bool gridInSoupReactionsInExternal = false;
  // Soup only: every unit shares the base compartments.
  bool singleUnit = false;

  // Derived by DeriveCounts.
  int64_t unitCount = 0;
  int64_t linkCount = 0;
  int64_t rows = 0;
  int64_t columns = 0;
  // Base metabolites whose mobile flag is set.
  int32_t mobileCount = 0;

  std::string baseFileName;

  // The values the main window starts with: a grid of 1 x 2, 2 soup units.
  static ExtensionSettings StartValues();

  // Unit count U, link count L and the grid in use, from the topology and
  // its sizes.
  void DeriveCounts();

  // Whether the external unit of a soup or grid-in-soup receives copies of
  // the base steps; a grid has no external unit, so every unit does.
  bool ExternalUnitHasSteps() const;
};

// The size of the extended model that the settings give for a base model:
// the figures the main window shows before "Create".
struct ExtensionStatistics {
  int64_t units = 0;
  int64_t compartments = 0;
  int64_t metabolites = 0;
  int64_t mobileMetabolites = 0;
  int64_t steps = 0;

  // Whether every count fits the model's 32-bit counts.
  bool FitsInModel() const;
};

// Counts the base model's mobile metabolites into settings.mobileCount,
// derives U and L, and returns the extended model's size.
ExtensionStatistics ComputeStatistics(const Model& base, ExtensionSettings& settings);

}  // namespace plexa
