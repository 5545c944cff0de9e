#include "simulation/model_run.h"

#include <fmt/format.h>

#include "model/model.h"
#include "simulation/step_rates.h"

namespace plexa {
namespace {

// Whether anything changes in time: a model without steps or without
// internal metabolites stays at its initial state.
bool Integrated(const Model& model) { return model.stepCount > 0 && model.internalCount > 0; }

// The course of a model that stays at its initial state: every state the
// same over the output times.
TimeCourseOutcome ConstantCourse(const Model& model, const std::vector<double>& times, TimeCourseObserver& observer) {
  const std::vector<double> amounts = InitialState(model);
  TimeCourseOutcome outcome;
  outcome.status = TimeCourseOutcome::Status::Completed;
  for (const double time : times) {
    outcome.time = time;
    if (!observer.Record(time, amounts)) {
      outcome.status = TimeCourseOutcome::Status::RecordFailed;
      break;
    }
  }
  return outcome;
}

RunResult FindSteady(const Model& model, const RunRequest& request, TimeCourseObserver& observer) {
  RunResult result;
  result.steadyState = FindSteadyState(model, request.steadyState);
  if (!result.steadyState.found) {
    result.failure = "no steady state found:";
    for (const std::string& failure : result.steadyState.failures) result.failure += "\n  " + failure;
    return result;
  }
  // A model without steps is steady where it starts.
  const std::vector<double>& state = model.stepCount > 0 ? result.steadyState.amounts : InitialState(model);
  if (!observer.Record(0, state)) {
    result.course.status = TimeCourseOutcome::Status::RecordFailed;
    return result;
  }
  result.completed = true;
  return result;
}

}  // namespace

std::vector<double> InitialState(const Model& model) {
  if (model.stepCount > 0) return InitialAmounts(model);
  std::vector<double> amounts;
  amounts.reserve(static_cast<std::size_t>(model.metaboliteCount));
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    const Metabolite& metabolite = model.metabolites[m];
    amounts.push_back(metabolite.concentration * model.compartments[metabolite.compartment].volume);
  }
  return amounts;
}

std::string DescribeTimeCourseFailure(const TimeCourseOutcome& outcome, const Model& model) {
  using Status = TimeCourseOutcome::Status;
  switch (outcome.status) {
    case Status::RateNotFinite:
      return fmt::format("the rate of step {} is not finite at time {}", model.steps[outcome.step].name,
                         outcome.time);
    case Status::SolverFailed:
      return fmt::format("the integration failed at time {}: {}", outcome.time, outcome.detail);
    case Status::Interrupted:
      return fmt::format("interrupted at time {}", outcome.time);
    case Status::OutOfResources:
      return fmt::format("the simulation stopped at time {}: {}", outcome.time, outcome.detail);
    default:
      return {};
  }
}

RunResult RunModel(const Model& model, const RunRequest& request, TimeCourseObserver& observer) {
  if (request.steady) return FindSteady(model, request, observer);
  RunResult result;
  const std::vector<double>& times = request.schedule.Times();
  result.course = Integrated(model) ? RunTimeCourse(model, times, request.integration, observer)
                                    : ConstantCourse(model, times, observer);
  result.completed = result.course.status == TimeCourseOutcome::Status::Completed;
  result.failure = DescribeTimeCourseFailure(result.course, model);
  return result;
}

QuantityRecorder::QuantityRecorder(const Model& model, const std::vector<ModelQuantity>& quantities,
                                   const OutputSchedule& schedule)
    : model_(model), quantities_(quantities), cursor_(schedule) {}

bool QuantityRecorder::Record(double time, const std::vector<double>& amounts) {
  if (!cursor_.Schedule().IsTableTime(cursor_.Next())) return true;
  std::vector<double>& row = rows_.emplace_back(quantities_.size());
  for (std::size_t q = 0; q < quantities_.size(); ++q) row[q] = ValueAtState(model_, quantities_[q], amounts.data(), time);
  return true;
}

}  // namespace plexa
