#include "fitting/observed_course.h"

#include <fmt/format.h>

#include "model/model.h"

namespace plexa {
namespace {

class QuantityRecorder : public TimeCourseObserver {
 public:
  QuantityRecorder(const Model& model, const std::vector<ModelQuantity>& quantities, std::vector<double>& values)
      : model_(model), quantities_(quantities), values_(values) {}

  bool Record(double time, const std::vector<double>& amounts) override {
    for (const ModelQuantity& quantity : quantities_) {
      values_.push_back(ValueAtState(model_, quantity, amounts.data(), time));
    }
    return true;
  }

 private:
  const Model& model_;
  const std::vector<ModelQuantity>& quantities_;
  std::vector<double>& values_;
};

std::string DescribeStop(const TimeCourseOutcome& outcome, const Model& model) {
  using Status = TimeCourseOutcome::Status;
  switch (outcome.status) {
    case Status::RateNotFinite:
      return fmt::format("the rate of step {} is not finite at time {}", model.steps[outcome.step].name.view(),
                         outcome.time);
    case Status::SolverFailed:
      return fmt::format("the integration failed at time {}: {}", outcome.time, outcome.detail);
    case Status::Interrupted:
      return fmt::format("interrupted at time {}", outcome.time);
    default:
      return fmt::format("the run stopped at time {}", outcome.time);
  }
}

}  // namespace

ObservedCourse ObserveTimeCourse(const Model& model, const std::vector<double>& times,
                                 const std::vector<ModelQuantity>& quantities, const IntegrationSettings& settings) {
  ObservedCourse course;
  course.values.reserve(times.size() * quantities.size());
  QuantityRecorder recorder(model, quantities, course.values);
  const TimeCourseOutcome outcome = RunTimeCourse(model, times, settings, recorder);
  if (outcome.status != TimeCourseOutcome::Status::Completed) course.failure = DescribeStop(outcome, model);
  return course;
}

ObservedCourse ObserveSteadyStates(Model& model, const std::vector<ModelQuantity>& conditionQuantities,
                                   const std::vector<std::vector<double>>& conditions,
                                   const std::vector<ModelQuantity>& quantities, const SteadyStateSettings& settings) {
  ObservedCourse course;
  course.values.reserve(conditions.size() * quantities.size());
  std::vector<double> original;
  for (const ModelQuantity& quantity : conditionQuantities) original.push_back(SettingValue(model, quantity));
  for (std::size_t c = 0; c < conditions.size(); ++c) {
    for (std::size_t x = 0; x < conditionQuantities.size(); ++x) {
      SetSettingValue(model, conditionQuantities[x], conditions[c][x]);
    }
    const SteadyStateOutcome outcome = FindSteadyState(model, settings);
    if (!outcome.found) {
      course.failure = fmt::format("no steady state at condition {}: {}", c + 1,
                                   outcome.failures.empty() ? "" : outcome.failures.back());
      break;
    }
    for (const ModelQuantity& quantity : quantities) {
      course.values.push_back(ValueAtState(model, quantity, outcome.amounts.data(), 0));
    }
  }
  for (std::size_t x = 0; x < conditionQuantities.size(); ++x) {
    SetSettingValue(model, conditionQuantities[x], original[x]);
  }
  return course;
}

}  // namespace plexa
