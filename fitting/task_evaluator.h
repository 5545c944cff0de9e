#pragma once

#include <cstdint>
#include <vector>

#include "fitting/bound_records.h"
#include "fitting/observed_course.h"
#include "fitting/task_quantities.h"

namespace plexa {

class Model;

// What one evaluation of a task computes: a time course through times, or
// (steady) one steady state per condition, each condition the values of
// the condition quantities (a steady-state fit's X items in a data row; a
// single empty condition for a steady-state objective).
struct EvaluationPlan {
  std::vector<double> times;
  bool steady = false;
  std::vector<ModelQuantity> conditionQuantities;
  std::vector<std::vector<double>> conditions;
  IntegrationSettings integration;
  SteadyStateSettings steadyState;

  // The number of states an evaluation records.
  std::size_t StateCount() const { return steady ? conditions.size() : times.size(); }
};

// Evaluates a task's model at trial values: writes them (and the links)
// into the model, runs the plan and records the observed quantities at
// each of its states, then brings the constraints' values (at the last
// state) and the bounds that follow other quantities up to date for the
// plug-in.
class TaskEvaluator {
 public:
  TaskEvaluator(Model& model, const TaskQuantities& task, EvaluationPlan plan, std::vector<ModelQuantity> observed);

  // The run at values; its failure is non-empty when the run stopped early.
  const ObservedCourse& Evaluate(const std::vector<double>& values);

  // Observed quantity q at state t (time or condition index) of the last
  // run.
  double Observed(std::size_t t, std::size_t q) const { return course_.values[t * quantities_.size() + q]; }
  const EvaluationPlan& plan() const { return plan_; }

  // The starting values of the adjusted quantities, as the model holds them.
  std::vector<double> StartValues() const;

  BoundRecords& parameterRecords() { return parameterRecords_; }
  // The constraint records, each valueRef at the constraint's value at the
  // last time of the last run.
  std::vector<OptParamRecord>& constraintRecords() { return constraintRecords_.records(); }

  int64_t evaluations() const { return evaluations_; }
  int64_t failedEvaluations() const { return failedEvaluations_; }

 private:
  Model& model_;
  const TaskQuantities& task_;
  EvaluationPlan plan_;
  std::size_t observedCount_;
  std::vector<ModelQuantity> quantities_;
  ObservedCourse course_;
  BoundRecords parameterRecords_;
  BoundRecords constraintRecords_;
  std::vector<double> constraintValues_;
  int64_t evaluations_ = 0;
  int64_t failedEvaluations_ = 0;
};

}  // namespace plexa
