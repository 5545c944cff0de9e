/*
 * Sets up an optimisation from the document's task sections, hands it to a plug-in and evaluates
 * the model once more at the values the plug-in returns. Items are resolved and constraints
 * checked first, and errors found there end the task before the plug-in runs. During the run the
 * plug-in calls back into the objective, which reads the trial values from the shared problem
 * record and evaluates the model through the evaluator. The sign is applied only on the way to the
 * plug-in, so results and progress show the objective's own value.
 */
#include "fitting/optimise_task.h"

#include <fmt/format.h>

#include <cmath>

#include "fitting/plugin_library.h"
#include "fitting/plugin_run.h"
#include "fitting/task_evaluator.h"
#include "model/model.h"
#include "modelfile/model_document.h"

namespace plexa {
namespace {

// The objective of a run that failed: worse than that of any run that
// completed, whatever the sign.
constexpr double kFailedObjective = 1e300;

}  // namespace

TaskResult RunOptimisationTask(ModelDocument& document, const TaskRunOptions& options, double endTime) {
  TaskResult result;
  const TaskSections& tasks = document.tasks;
  Model& model = document.model;
  std::vector<ModelQuantity> observed;
  auto objective = QuantityResolver(model).Resolve(tasks.objective);
  if (auto* message = std::get_if<std::string>(&objective)) {
    result.errors.push_back("objective: " + *message);
  } else {
    observed.push_back(std::get<ModelQuantity>(std::move(objective)));
  }
  auto resolved = ResolveTaskQuantities(model, tasks.optParameters, {}, tasks.parameterLinks);
  if (auto* errors = std::get_if<std::vector<std::string>>(&resolved)) {
    result.errors.insert(result.errors.end(), errors->begin(), errors->end());
  }
  // Checked only after both resolutions, so that one run reports a bad objective together with bad
  // parameters or links.
  if (!result.errors.empty()) return result;
  TaskQuantities task = std::get<TaskQuantities>(std::move(resolved));
  if (task.adjusted.empty()) {
    result.errors.push_back("the Optimisation task adjusts nothing: it has no parameter with IsParameter=1");
    return result;
  }
  const bool pluginHonoursConstraints = options.plugin->exports().IsConstrained() != 0;
  if (!task.constraints.empty() && !tasks.optConstrained) {
    result.notes.push_back("the entries with IsParameter=0 are constraints, and the task has Constrained=0: they "
                           "are not applied");
    // Must come before the check below: constraints that are not applied would otherwise be
    // rejected for a method that cannot honour them.
    task.constraints.clear();
  }
  if (!task.constraints.empty() && !pluginHonoursConstraints) {
    for (const BoundedQuantity& constraint : task.constraints) {
      result.errors.push_back(fmt::format("the constraint '{}' cannot be kept: the method {} ({}) does not honour "
                                          "constraints; Random search does",
                                          constraint.quantity.title, options.plugin->MethodName(),
                                          options.plugin->path()));
    }
    return result;
  }
  if (!tasks.optEnabled) {
    result.notes.push_back("the Optimisation task is switched off in the file (Enabled=0); run as asked");
  }

  EvaluationPlan plan;
  plan.integration = options.integration;
  plan.steadyState = options.steadyState;
  plan.steady = !tasks.optimiseDyn;
  if (plan.steady) {
    // One condition without X values: a single steady state with the model's settings as they are.
    // Like the single end time in the other branch it yields one row, which is why the objective
    // is read at Observed(0, 0).
    plan.conditions.emplace_back();
  } else {
    plan.times = {endTime};
  }
  TaskEvaluator evaluator(model, task, std::move(plan), observed);
  PluginProblem problem;
  problem.values = evaluator.StartValues();
  // A copy, because problem.values is what the objective reads its trial values from; the report
  // needs the starting point later.
  const std::vector<double> start = problem.values;
  problem.parameters = evaluator.parameterRecords().records();
  problem.constraints = evaluator.constraintRecords();
  // A Sign of 0 counts as 1, so it minimises.
  const double sign = tasks.sign < 0 ? -1.0 : 1.0;
  problem.objective = [&] {
    const ObservedCourse& course = evaluator.Evaluate(problem.values);
    // Returned without the sign: with sign -1 it would become -1e300, the best value a minimiser
    // could find.
    if (!course.status.ok()) return kFailedObjective;
    const double value = sign * evaluator.Observed(0, 0);
    // NaN compares false with any number, which would mislead a method that compares objectives,
    // so it is treated as a failed run.
    return std::isnan(value) ? kFailedObjective : value;
  };
  if (options.progress) {
    // Multiplying by the sign again undoes it: when maximising, an objective of 5 reaches the
    // plug-in as -5 and is shown as 5.
    problem.progress = [&](double value) { options.progress(evaluator.evaluations(), sign * value); };
  }
  const PluginRunResult run = RunPlugin(*options.plugin, problem, options.methodParameters);
  if (!TakeRunReport(*options.plugin, run, result)) return result;
  // The last trial need not be the best one, so the model is evaluated again at the returned
  // values. This run also counts in the evaluations reported below.
  const ObservedCourse& final = evaluator.Evaluate(run.values);
  if (!final.status) {
    result.errors.push_back("the model cannot be evaluated at the result: " + final.status.message());
    return result;
  }
  result.objective = evaluator.Observed(0, 0);
  result.evaluations = evaluator.evaluations();
  result.failedEvaluations = evaluator.failedEvaluations();
  for (std::size_t i = 0; i < task.adjusted.size(); ++i) {
    const BoundedQuantity& adjusted = task.adjusted[i];
    result.adjusted.push_back({adjusted.quantity.title, adjusted.bounds.RangeText(), start[i], run.values[i]});
  }
  model.ComputeMoietyTotals();
  return result;
}

}  // namespace plexa
