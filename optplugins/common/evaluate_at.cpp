/*
 * Moves points between the optimiser's arrays and the host's values through the registered
 * records. The objective takes no arguments, so a point must be written before it is called.
 */
#include "optplugins/common/evaluate_at.h"

#include "optplugins/common/plugin_state.h"

namespace plexa::optplugin {

void WritePoint(std::span<const double> point) {
  const PluginState& state = State();
  // The length of point sets the count, so it must not exceed the number of registered records.
  for (std::size_t i = 0; i < point.size(); ++i) *state.parameters[i]->valueRef = point[i];
}

void ReadPoint(std::span<double> point) {
  const PluginState& state = State();
  for (std::size_t i = 0; i < point.size(); ++i) point[i] = *state.parameters[i]->valueRef;
}

double EvaluateAt(std::span<const double> point, ObjectiveFunction objective) {
  WritePoint(point);
  return objective();
}

}  // namespace plexa::optplugin
