#include "simulation/model_run.h"

#include <fmt/format.h>

#include "model/check.h"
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
  result.status = SteadyStateStatus(result.steadyState);
  if (!result.status) return result;
  // A model without steps is steady where it starts.
  const std::vector<double>& state = model.stepCount > 0 ? result.steadyState.amounts : InitialState(model);
  if (!observer.Record(0, state)) {
    result.course.status = TimeCourseOutcome::Status::RecordFailed;
    result.status = TimeCourseStatus(result.course, model);
  }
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

Status TimeCourseStatus(const TimeCourseOutcome& outcome, const Model& model) {
  using Kind = TimeCourseOutcome::Status;
  switch (outcome.status) {
    case Kind::Completed:
      return {};
    case Kind::RateNotFinite:
      return Status::Failure(
          fmt::format("the rate of step {} is not finite at time {}", model.steps[outcome.step].name, outcome.time));
    case Kind::SolverFailed:
      return Status::Failure(fmt::format("the integration failed at time {}: {}", outcome.time, outcome.detail));
    case Kind::Interrupted:
      return Status::Failure(fmt::format("interrupted at time {}", outcome.time));
    case Kind::RecordFailed:
      return Status::Failure(fmt::format("the state of time {} was not recorded", outcome.time));
    case Kind::OutOfResources:
      return Status::Failure(fmt::format("the simulation stopped at time {}: {}", outcome.time, outcome.detail));
  }
  CheckFailed(__FILE__, __LINE__, "a time course ends in one of TimeCourseOutcome's states");
}

Status SteadyStateStatus(const SteadyStateOutcome& outcome) {
  if (outcome.found) return {};
  std::string message = "no steady state found:";
  for (const std::string& failure : outcome.failures) message += "\n  " + failure;
  return Status::Failure(std::move(message));
}

RunResult RunModel(const Model& model, const RunRequest& request, TimeCourseObserver& observer) {
  if (request.steady) return FindSteady(model, request, observer);
  RunResult result;
  const std::vector<double>& times = request.schedule.Times();
  result.course = Integrated(model) ? RunTimeCourse(model, times, request.integration, observer)
                                    : ConstantCourse(model, times, observer);
  result.status = TimeCourseStatus(result.course, model);
  return result;
}

QuantityRecorder::QuantityRecorder(const Model& model, const std::vector<ModelQuantity>& quantities,
                                   const OutputSchedule& schedule)
    : model_(model), quantities_(quantities), cursor_(schedule) {
  values_.reserve(schedule.Size() * quantities.size());
}

bool QuantityRecorder::Record(double time, const std::vector<double>& amounts) {
  if (!cursor_.Schedule().IsTableTime(cursor_.Next())) return true;
  for (const ModelQuantity& quantity : quantities_) values_.push_back(ValueAtState(model_, quantity, amounts.data(), time));
  ++rows_;
  return true;
}

}  // namespace plexa
