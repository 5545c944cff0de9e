#pragma once

#include <cstdint>

#include "extension/extension_settings.h"

namespace plexa {

// What a build will need, from the statistics alone, before anything is
// built. The figures are bytes per record measured on builds of the example
// models (peak resident memory and written file size, grids and soups from
// 30,000 to 2.5 million records); they hit those builds within 15 %, on the
// high side:
//
//   memory = 4 MB + 450 B · steps + 150 B · metabolites + 100 B · compartments
//   file   =        250 B · steps +  50 B · metabolites +  40 B · compartments
//
// A step costs most: its record, its stoichiometry entries and
// its share of the structural analysis. Steps with many parameters or
// metabolites cost more than the examples' steps, so the figures are a
// guide, not a bound.
struct BuildEstimate {
  int64_t memoryBytes = 0;
  int64_t fileBytes = 0;
};

BuildEstimate EstimateBuild(const ExtensionStatistics& statistics);

}  // namespace plexa
