#pragma once

#include <string>
#include <vector>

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
  // The whole time course was recorded, or the steady state found.
  bool completed = false;
  // Why not, in words that name the step, the time or the cause.
  std::string failure;
  // A time course's counts and its lowest amount; a steady state's search.
  TimeCourseOutcome course;
  SteadyStateOutcome steadyState;
};

// Runs the request on model and hands each state to observer: a time
// course's state at each of the schedule's times (a model without steps
// or internal metabolites stays at its initial state throughout), or the
// steady state found, as the state of time 0. Nothing is written.
RunResult RunModel(const Model& model, const RunRequest& request, TimeCourseObserver& observer);

// The initial state as a run hands it over: by analysis position, or by
// metabolite in a model without steps, whose rows are never ordered.
std::vector<double> InitialState(const Model& model);

// Why a time course ended early, in words; empty for one that completed.
std::string DescribeTimeCourseFailure(const TimeCourseOutcome& outcome, const Model& model);

// Keeps the chosen quantities' values at each table time of a run, in
// memory of one row per table time.
class QuantityRecorder final : public TimeCourseObserver {
 public:
  // Both must outlive the recorder.
  QuantityRecorder(const Model& model, const std::vector<ModelQuantity>& quantities, const OutputSchedule& schedule);
  bool Record(double time, const std::vector<double>& amounts) override;
  // Per table time, the quantities' values in their order.
  const std::vector<std::vector<double>>& Rows() const { return rows_; }

 private:
  const Model& model_;
  const std::vector<ModelQuantity>& quantities_;
  ScheduleCursor cursor_;
  std::vector<std::vector<double>> rows_;
};

}  // namespace plexa
