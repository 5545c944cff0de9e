/*
 * Copies a model file's steady-state and integrator settings into the form the solver takes,
 * refusing an unknown strategy code.
 */
#include "fitting/steady_state_settings.h"

#include <fmt/format.h>

#include "modelfile/simulation_settings.h"

namespace plexa {

std::optional<std::string> SteadySettingsFromFile(const SimulationSettings& file, SteadyStateSettings& settings) {
  settings.resolution = file.ssResolution;
  settings.newtonLimit = file.newtonLimit;
  settings.backIntegration = file.ssBackIntegration != 0;
  settings.integration.relativeTolerance = file.relativeTolerance;
  settings.integration.absoluteTolerance = file.absoluteTolerance;
  settings.integration.maxOrder = file.bdfMaxOrder;
  // The range is checked before the cast, so no undefined code becomes a strategy. On failure
  // settings.strategy keeps its old value, but the fields above have already been overwritten.
  if (file.ssStrategy < 0 || file.ssStrategy > 2) {
    return fmt::format("the file's SSStrategy={} is none of 0 (newton, then integration), 1 (newton) and 2 "
                       "(integration)",
                       file.ssStrategy);
  }
  settings.strategy = static_cast<SteadyStateStrategy>(file.ssStrategy);
  return std::nullopt;
}

}  // namespace plexa
