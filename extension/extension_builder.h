#pragma once

#include <functional>
#include <string_view>

#include "extension/extension_settings.h"
#include "model/status.h"

namespace plexa {

class KineticTypeDatabase;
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
// the generator writes. The transport steps take their type from types,
// which holds the built-in ones; base and extended are two models.
// Fails with kTooLargeText, leaving extended untouched, when the extended
// model would not fit the model's 32-bit counts.
Status BuildExtendedModel(const Model& base, ExtensionSettings& settings, const KineticTypeDatabase& types,
                          RandomVariates& random, Model& extended, const BuildProgress& progress = {});

// Why a build is refused before it starts, as every front end says it (the
// command line after "error: ", the window as a sentence).
inline constexpr std::string_view kTooLargeText =
    "the extended model would exceed 2147483647 metabolites, steps or compartments";

}  // namespace plexa
