#pragma once

#include <cstdint>
#include <vector>

#include "fitting/bound_records.h"
#include "fitting/observed_course.h"
#include "fitting/task_quantities.h"

namespace plexa {

class Model;

// Evaluates a task's model at trial values: writes them (and the links)
// into the model, integrates it through the task's times and records the
// observed quantities, then brings the constraints' values and the bounds
// that follow other quantities up to date for the plug-in.
class TaskEvaluator {
 public:
  TaskEvaluator(Model& model, const TaskQuantities& task, std::vector<double> times,
                std::vector<ModelQuantity> observed, const IntegrationSettings& settings);

  // The run at values; its failure is non-empty when the run stopped early.
  const ObservedCourse& Evaluate(const std::vector<double>& values);

  // Observed quantity q at time index t of the last run.
  double Observed(std::size_t t, std::size_t q) const { return course_.values[t * quantities_.size() + q]; }
  const std::vector<double>& times() const { return times_; }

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
  std::vector<double> times_;
  std::size_t observedCount_;
  std::vector<ModelQuantity> quantities_;
  IntegrationSettings settings_;
  ObservedCourse course_;
  BoundRecords parameterRecords_;
  BoundRecords constraintRecords_;
  std::vector<double> constraintValues_;
  int64_t evaluations_ = 0;
  int64_t failedEvaluations_ = 0;
};

}  // namespace plexa
