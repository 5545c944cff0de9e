#include "simulation/model_run.h"

#include "model/model.h"
#include "simulation/step_rates.h"

namespace plexa {
namespace {

// Whether anything changes in time: a model without steps or without
// internal metabolites stays at its initial state unless its rules change it.
bool Integrated(const Model& model) {
  return (model.stepCount > 0 && model.internalCount > 0) || model.rules.ActOverTime();
}

// The course of a model that stays at its initial state: every state the
// same over the output times.
TimeCourseOutcome ConstantCourse(const Model& model, const std::vector<double>& times, TimeCourseObserver& observer) {
  const std::vector<double> amounts = InitialState(model);
  TimeCourseOutcome outcome;
  for (const double time : times) {
    outcome.time = time;
    if (!observer.Record(time, amounts)) {
      outcome.end = TimeCourseOutcome::End::RecordFailed;
      outcome.status = TimeCourseStatus(outcome, model);
      break;
    }
  }
  return outcome;
}

RunResult FindSteady(const Model& model, const RunRequest& request, TimeCourseObserver& observer) {
  RunResult result;
  result.steadyState = FindSteadyState(model, request.steadyState);
  result.status = result.steadyState.status;
  if (!result.status) return result;
  // A model without steps is steady where it starts.
  const std::vector<double>& state = model.stepCount > 0 ? result.steadyState.amounts : InitialState(model);
  if (!observer.Record(0, state)) {
    result.course.end = TimeCourseOutcome::End::RecordFailed;
    result.course.status = TimeCourseStatus(result.course, model);
    result.status = result.course.status;
  }
  return result;
}

}  // namespace

std::vector<double> InitialState(const Model& model) { return InitialAmounts(model); }

RunResult RunModel(const Model& model, const RunRequest& request, TimeCourseObserver& observer) {
  if (request.steady) return FindSteady(model, request, observer);
  RunResult result;
  const std::vector<double>& times = request.schedule.Times();
  result.course = Integrated(model) ? RunTimeCourse(model, times, request.integration, observer)
                                    : ConstantCourse(model, times, observer);
  result.status = result.course.status;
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
