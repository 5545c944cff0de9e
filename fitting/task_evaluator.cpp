/*
 * Runs a task's model at trial values and keeps the outcome for the caller and the plug-in. Each
 * Evaluate writes the values and links into the model, records the observed quantities followed by
 * the constraints at each state, and then refreshes what the records refer to. The evaluator keeps
 * references to the model and the task, so both must outlive it.
 */
#include "fitting/task_evaluator.h"

#include "model/model.h"

namespace plexa {
namespace {

std::vector<double> CurrentValues(const Model& model, const std::vector<BoundedQuantity>& quantities) {
  std::vector<double> values;
  values.reserve(quantities.size());
  for (const BoundedQuantity& bounded : quantities) values.push_back(SettingValue(model, bounded.quantity));
  return values;
}

}  // namespace

TaskEvaluator::TaskEvaluator(Model& model, const TaskQuantities& task, EvaluationPlan plan,
                             std::vector<ModelQuantity> observed)
    : model_(model),
      task_(task),
      plan_(std::move(plan)),
      observedCount_(observed.size()),
      quantities_(std::move(observed)),
      parameterRecords_(task.adjusted, CurrentValues(model, task.adjusted)),
      constraintRecords_(task.constraints, CurrentValues(model, task.constraints)),
      constraintValues_(task.constraints.size(), 0.0) {
  // The constraints are recorded as further quantities of every run.
  for (const BoundedQuantity& constraint : task.constraints) quantities_.push_back(constraint.quantity);
  std::vector<OptParamRecord>& records = constraintRecords_.records();
  // constraintValues_ keeps its size after construction, so these pointers stay valid from run to
  // run.
  for (std::size_t c = 0; c < records.size(); ++c) records[c].valueRef = &constraintValues_[c];
  parameterRecords_.RefreshReferences(model_);
  constraintRecords_.RefreshReferences(model_);
}

// Evaluate overwrites the model's values, so the original start has to be read before the first
// run.
std::vector<double> TaskEvaluator::StartValues() const { return CurrentValues(model_, task_.adjusted); }

const ObservedCourse& TaskEvaluator::Evaluate(const std::vector<double>& values) {
  ++evaluations_;
  ApplyAdjustedValues(model_, task_, values);
  course_ = plan_.steady ? ObserveSteadyStates(model_, plan_.conditionQuantities, plan_.conditions, quantities_,
                                               plan_.steadyState)
                         : ObserveTimeCourse(model_, plan_.times, quantities_, plan_.integration);
  if (!course_.status.ok()) ++failedEvaluations_;
  const std::size_t recorded = quantities_.size();
  // A run that stopped early has fewer states, and its last complete one counts. With 2 observed
  // quantities, 1 constraint and 15 values there are 15 / 3 = 5 states, and the constraint is at
  // index 4 * 3 + 2 = 14.
  const std::size_t completeTimes = recorded == 0 ? 0 : course_.values.size() / recorded;
  for (std::size_t c = 0; c < constraintValues_.size(); ++c) {
    constraintValues_[c] = completeTimes == 0 ? 0.0 : course_.values[(completeTimes - 1) * recorded + observedCount_ + c];
  }
  parameterRecords_.RefreshReferences(model_);
  constraintRecords_.RefreshReferences(model_);
  return course_;
}

}  // namespace plexa
