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
//   memory = 16 MB + 200 B · steps + 165 B · metabolites + 232 B · compartments
//   file   =         250 B · steps +  50 B · metabolites +  40 B · compartments
//
// A step costs most: its record, its stoichiometry entries and
// its share of the structural analysis. The memory figures went down by
// what the records shed (32 B per step, 16 per metabolite, 8 per
// compartment), not by what the exchange grid's inline names save, so
// that models with longer names stay on the high side. Steps with many parameters or
// metabolites cost more than the examples' steps, so the figures are a
// guide, not a bound.
struct BuildEstimate {
  int64_t memoryBytes = 0;
  int64_t fileBytes = 0;
};

BuildEstimate EstimateBuild(const ExtensionStatistics& statistics);

}  // namespace plexa
