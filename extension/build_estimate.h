#pragma once

#include <cstdint>

#include "extension/extension_settings.h"

namespace plexa {

// What a build will need, from the statistics alone, before anything is
// built. The figures are bytes per record measured on builds of the example
// models (peak resident memory and written file size, grids, grids in a
// soup and soups from 30,000 to 5 million records). The memory hits those
// builds within 20 %, on the high side; the file within 16 %, on either
// side:
//
//   memory = 16 MB + 230 B · steps + 180 B · metabolites + 240 B · compartments
//   file   =         250 B · steps +  50 B · metabolites +  40 B · compartments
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
