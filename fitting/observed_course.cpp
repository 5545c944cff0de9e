/*
 * Runs the model and returns the values of chosen quantities as one flat array, row after row. A
 * time course is a single run that records a row per time. Steady states take one run per
 * condition, with the condition's settings written into the model before it and the original
 * settings put back after the last one.
 */
#include "fitting/observed_course.h"

#include <fmt/format.h>

#include "simulation/model_run.h"

namespace plexa {
namespace {

// Runs the request and keeps what the recorder took, complete rows even of
// a run that stopped early.
ObservedCourse Observe(const Model& model, const RunRequest& request, const std::vector<ModelQuantity>& quantities) {
  QuantityRecorder recorder(model, quantities, request.schedule);
  const RunResult result = RunModel(model, request, recorder);
  return {recorder.TakeValues(), result.status};
}

}  // namespace

ObservedCourse ObserveTimeCourse(const Model& model, const std::vector<double>& times,
                                 const std::vector<ModelQuantity>& quantities, const IntegrationSettings& settings) {
  RunRequest request;
  request.schedule = OutputSchedule::TableAt(times);
  request.integration = settings;
  return Observe(model, request, quantities);
}

ObservedCourse ObserveSteadyStates(Model& model, const std::vector<ModelQuantity>& conditionQuantities,
                                   const std::vector<std::vector<double>>& conditions,
                                   const std::vector<ModelQuantity>& quantities, const SteadyStateSettings& settings) {
  ObservedCourse course;
  course.values.reserve(conditions.size() * quantities.size());
  std::vector<double> original;
  // Read before the first condition overwrites the model; original[x] belongs to
  // conditionQuantities[x], the order in which the values are restored at the end.
  for (const ModelQuantity& quantity : conditionQuantities) original.push_back(SettingValue(model, quantity));
  RunRequest request;
  request.steady = true;
  // A schedule with one entry makes each run record one row, so the values of condition c start at
  // c * quantities.size().
  request.schedule = OutputSchedule::TableAt({0});
  request.steadyState = settings;
  for (std::size_t c = 0; c < conditions.size(); ++c) {
    for (std::size_t x = 0; x < conditionQuantities.size(); ++x) {
      SetSettingValue(model, conditionQuantities[x], conditions[c][x]);
    }
    // A fresh recorder per condition keeps the rows of earlier runs out of the values appended
    // below.
    QuantityRecorder recorder(model, quantities, request.schedule);
    const RunResult result = RunModel(model, request, recorder);
    if (!result.status) {
      const std::vector<std::string>& failures = result.steadyState.failures;
      course.status = Status::Failure(
          fmt::format("no steady state at condition {}: {}", c + 1, failures.empty() ? "" : failures.back()));
      // Leaves the loop instead of returning, so that the settings are still restored. The values
      // of the conditions before the failed one stay in the course.
      break;
    }
    course.values.insert(course.values.end(), recorder.Values().begin(), recorder.Values().end());
  }
  for (std::size_t x = 0; x < conditionQuantities.size(); ++x) {
    SetSettingValue(model, conditionQuantities[x], original[x]);
  }
  return course;
}

}  // namespace plexa
