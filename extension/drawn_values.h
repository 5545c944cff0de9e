#pragma once

#include <cstdint>

#include "extension/extension_settings.h"

namespace plexa {

class Model;

// Scattered copies that left the range of their base value: a Normal draw
// (or a Uniform one wider than 200 %) can turn a positive value negative.
// The draws stay as the distribution made them; these counts let the user
// know.
//
//   volumes         copies with volume <= 0 (or NaN): the loader resets
//                   them to 1
//   concentrations  copies of non-moiety metabolites below 0 (or NaN): the
//                   loader resets them to the default concentration
//   parameters      negative copies of non-negative base parameters; the
//                   loader keeps them
//
// Each total is the number of such values in the extended model; transport
// steps count in no total, as they are never scattered.
struct DrawnValueCounts {
  int64_t volumes = 0;
  int64_t volumeTotal = 0;
  int64_t concentrations = 0;
  int64_t concentrationTotal = 0;
  int64_t parameters = 0;
  int64_t parameterTotal = 0;
};

// Whether any volume, initial concentration or step parameter of base has
// a scatter that draws: only then can a copy differ from its base value.
bool DrawsVolumes(const Model& base);
bool DrawsConcentrations(const Model& base);
bool DrawsParameters(const Model& base);

// Counts them in an extended model that BuildExtendedModel made from base
// with settings. Base steps are copied unit by unit before the transport
// steps, so extended step i copies base step i mod (base step count).
DrawnValueCounts CountDrawnValuesOutOfRange(const Model& base, const ExtensionSettings& settings,
                                            const Model& extended);

}  // namespace plexa
