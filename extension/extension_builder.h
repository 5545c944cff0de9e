#pragma once

#include <functional>
#include <string_view>

#include "extension/extension_settings.h"

namespace plexa {

class Model;
class RandomVariates;

// Told the name of each phase of a build as it starts, for a progress display.
using BuildProgress = std::function<void(std::string_view phase)>;

// Replicates the base model over the units of the settings' topology into
// extended: sizes it once, copies every record per unit with unit-specific
// names and values scattered with draws from random (which goes on from
// where the previous build left it), adds the transport steps of the mobile
// metabolites, then rebuilds equations, stoichiometry and structure.
// The mobile count and the unit and link counts are derived anew from the
// base model and the sizes, so the model is always sized for exactly what
// the generator writes. Returns false, leaving extended untouched, when the
// extended model would not fit the model's 32-bit counts.
bool BuildExtendedModel(const Model& base, ExtensionSettings& settings, RandomVariates& random, Model& extended,
                        const BuildProgress& progress = {});

}  // namespace plexa
