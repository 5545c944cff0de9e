#pragma once

#include <vector>

#include "fitting/model_quantity.h"
#include "model/status.h"
#include "simulation/steady_state.h"
#include "simulation/time_course.h"

namespace plexa {

class Model;

// Quantities of a model along one time course.
struct ObservedCourse {
  // values[t * quantities + q]: quantity q at times[t].
  std::vector<double> values;
  // Success when the run reached the last time; else why it stopped.
  Status status;
};

// Integrates the model from its initial state through times (ascending,
// none negative) and records each quantity at each time.
ObservedCourse ObserveTimeCourse(const Model& model, const std::vector<double>& times,
                                 const std::vector<ModelQuantity>& quantities, const IntegrationSettings& settings);

// One steady state per condition: each condition's values of the setting
// quantities conditionQuantities are written into the model (and put back
// afterwards), the steady state found, and each quantity recorded there.
// The failure names the first condition without a steady state.
ObservedCourse ObserveSteadyStates(Model& model, const std::vector<ModelQuantity>& conditionQuantities,
                                   const std::vector<std::vector<double>>& conditions,
                                   const std::vector<ModelQuantity>& quantities, const SteadyStateSettings& settings);

}  // namespace plexa
