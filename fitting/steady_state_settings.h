#pragma once

#include <optional>
#include <string>

#include "simulation/steady_state.h"

namespace plexa {

struct SimulationSettings;

// The steady-state settings of a model file: SSResoltion, NewtonLimit,
// SSStrategy (0 Newton then integration, 1 Newton, 2 integration),
// SSBackIntegration and the
// integrator's tolerances and order. A message names a setting that cannot
// be used (an SSStrategy outside 0 to 2).
std::optional<std::string> SteadySettingsFromFile(const SimulationSettings& file, SteadyStateSettings& settings);

}  // namespace plexa
