#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "model/status.h"
#include "simulation/model_quantity.h"
#include "simulation/output_schedule.h"
#include "simulation/steady_state.h"
#include "simulation/time_course.h"

namespace plexa {

class Model;

// What one run of a model computes, every setting resolved: a time course
// at the schedule's times, or a steady state.
struct RunRequest {
  bool steady = false;
  // A time course's times; a steady state is the one table time 0.
  OutputSchedule schedule = OutputSchedule::Regular(0, 0, false);
  IntegrationSettings integration;
  SteadyStateSettings steadyState;
};

struct RunResult {
  // Success when the whole time course was recorded, or the steady state
  // found; else why not, in words that name the step, the time or the
  // cause. A state the observer refused (course.end RecordFailed) is
  // the observer's own failure, which its owner names.
  Status status;
  // A time course's counts and its lowest amount; a steady state's search.
  TimeCourseOutcome course;
  SteadyStateOutcome steadyState;
};

// Runs the request on model and hands each state to observer: a time
// course's state at each of the schedule's times (a model without steps
// or internal metabolites stays at its initial state throughout unless
// its rules change it), or the
// steady state found, as the state of time 0. Nothing is written.
RunResult RunModel(const Model& model, const RunRequest& request, TimeCourseObserver& observer);

// The initial state as a run hands it over: by analysis position, or by
// metabolite in a model without steps, whose rows are never ordered.
std::vector<double> InitialState(const Model& model);

// Keeps the chosen quantities' values at each table time of a run, in one
// array of a row per table time.
class QuantityRecorder final : public TimeCourseObserver {
 public:
  // Both must outlive the recorder.
  QuantityRecorder(const Model& model, const std::vector<ModelQuantity>& quantities, const OutputSchedule& schedule);
  bool Record(double time, const std::vector<double>& amounts) override;
  // values[t * quantities + q]: quantity q at the t-th table time recorded.
  const std::vector<double>& Values() const { return values_; }
  std::vector<double> TakeValues() { return std::move(values_); }
  std::size_t RowCount() const { return rows_; }

 private:
  const Model& model_;
  const std::vector<ModelQuantity>& quantities_;
  ScheduleCursor cursor_;
  std::vector<double> values_;
  std::size_t rows_ = 0;
};

}  // namespace plexa
