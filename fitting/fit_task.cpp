#include "fitting/fit_task.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "fitting/least_squares_statistics.h"
#include "fitting/plugin_library.h"
#include "fitting/plugin_run.h"
#include "fitting/task_evaluator.h"
#include "model/model.h"
#include "modelfile/model_document.h"
#include "modelfile/output_item_types.h"

namespace plexa {
namespace {

// The residual of every value of a run that failed: large enough that any
// completed run is better, small enough that the sum of squares of millions
// of them stays finite.
constexpr double kFailedResidual = 1e100;

// The observed quantities of the Y items, and every item that cannot be
// observed.
std::vector<ModelQuantity> ResolveObserved(const Model& model, const TaskSections& tasks,
                                           std::vector<std::string>& errors) {
  const QuantityResolver resolver(model);
  std::vector<ModelQuantity> observed;
  for (std::size_t k = 0; k < tasks.fitYItems.size(); ++k) {
    auto resolved = resolver.Resolve(tasks.fitYItems[k]);
    if (auto* message = std::get_if<std::string>(&resolved)) {
      errors.push_back(fmt::format("Y item {}: {}", k + 1, *message));
    } else {
      observed.push_back(std::get<ModelQuantity>(std::move(resolved)));
    }
  }
  return observed;
}

void CheckTask(const TaskSections& tasks, std::vector<std::string>& errors) {
  const int32_t time = static_cast<int32_t>(OutputItemType::Time);
  if (tasks.fitDyn && tasks.fitXItems.size() > 1) {
    errors.push_back(fmt::format("the Fitting task has {} X items: a time-course fit (FitDyn=1) has one, the time",
                                 tasks.fitXItems.size()));
  }
  if (tasks.fitDyn && tasks.fitXItems.size() == 1 && tasks.fitXItems[0].type != time) {
    errors.push_back(fmt::format("the X item '{}' is of type {} ({}): a time-course fit's X item is the time (type {})",
                                 tasks.fitXItems[0].title, tasks.fitXItems[0].type,
                                 OutputItemTypeName(tasks.fitXItems[0].type), time));
  }
  if (!tasks.fitDyn && tasks.fitXItems.empty()) {
    errors.push_back("the Fitting task fits steady states (FitDyn=0) but has no X item: the X items name the "
                     "quantities each data row sets before its steady state");
  }
  if (tasks.fitYItems.empty()) errors.push_back("the Fitting task has no Y items: nothing to compare with the data");
  if (tasks.fitDataFile.empty()) errors.push_back("the Fitting task names no data file (FitDataFile)");
}

// The X items of a steady-state fit: settings of the model, which each data
// row sets before its steady state.
std::vector<ModelQuantity> ResolveConditions(const Model& model, const TaskSections& tasks,
                                             std::vector<std::string>& errors) {
  std::vector<ModelQuantity> conditions;
  if (tasks.fitDyn) return conditions;
  const QuantityResolver resolver(model);
  for (std::size_t x = 0; x < tasks.fitXItems.size(); ++x) {
    auto resolved = resolver.Resolve(tasks.fitXItems[x]);
    if (auto* message = std::get_if<std::string>(&resolved)) {
      errors.push_back(fmt::format("X item {}: {}", x + 1, *message));
    } else if (!std::get<ModelQuantity>(resolved).IsSetting()) {
      errors.push_back(fmt::format("X item {}: the item '{}' is not a value of the model that a data row can set",
                                   x + 1, tasks.fitXItems[x].title));
    } else {
      conditions.push_back(std::get<ModelQuantity>(std::move(resolved)));
    }
  }
  return conditions;
}

std::vector<double> DataTimes(const FitData& data, std::vector<std::string>& errors) {
  std::vector<double> times;
  for (std::size_t r = 0; r < data.rows.size(); ++r) {
    const double time = data.rows[r][0];
    if (!(time >= 0) || !std::isfinite(time)) {
      errors.push_back(fmt::format("data row {}: the time must be a finite number from 0 up, not {}", r + 1, time));
      continue;
    }
    times.push_back(time);
  }
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  return times;
}

// The residuals of the data against the last run, in data order: row by
// row, Y item by Y item, skipping missing values.
class ResidualTable {
 public:
  // The Y values of a row start after its xCount X values; its state is
  // the index of its time among the plan's times, or (steady) its own
  // index.
  ResidualTable(const FitData& data, const EvaluationPlan& plan, std::size_t xCount) : data_(data), first_(xCount) {
    for (std::size_t r = 0; r < data.rows.size(); ++r) {
      const std::vector<double>& row = data.rows[r];
      const std::vector<double>& times = plan.times;
      stateIndex_.push_back(plan.steady ? r
                                        : static_cast<std::size_t>(std::lower_bound(times.begin(), times.end(), row[0]) -
                                                                   times.begin()));
      for (std::size_t k = first_; k < row.size(); ++k) count_ += std::isnan(row[k]) ? 0 : 1;
    }
  }

  int32_t Count() const { return count_; }

  double Fill(const TaskEvaluator& evaluator, const ObservedCourse& course, double* residuals) const {
    double sum = 0;
    int32_t i = 0;
    for (std::size_t r = 0; r < data_.rows.size(); ++r) {
      const std::vector<double>& row = data_.rows[r];
      for (std::size_t k = first_; k < row.size(); ++k) {
        if (std::isnan(row[k])) continue;
        const double residual =
            course.status.ok() ? evaluator.Observed(stateIndex_[r], k - first_) - row[k] : kFailedResidual;
        residuals[i++] = residual;
        sum += residual * residual;
      }
    }
    return sum;
  }

  // Per data row and Y item: the model's value and the residual, NaN where
  // the data has none.
  void Tabulate(const TaskEvaluator& evaluator, std::vector<double>& fitted, std::vector<double>& residuals) const {
    for (std::size_t r = 0; r < data_.rows.size(); ++r) {
      const std::vector<double>& row = data_.rows[r];
      for (std::size_t k = first_; k < row.size(); ++k) {
        const double value = evaluator.Observed(stateIndex_[r], k - first_);
        fitted.push_back(value);
        residuals.push_back(value - row[k]);
      }
    }
  }

 private:
  const FitData& data_;
  std::size_t first_;
  std::vector<std::size_t> stateIndex_;
  int32_t count_ = 0;
};

// d residual_i / d value_j by forward differences with a relative step of
// sqrt(machine epsilon), the usual choice for a forward difference.
std::vector<double> ResidualJacobian(TaskEvaluator& evaluator, const ResidualTable& table,
                                     const std::vector<double>& values) {
  const std::size_t n = values.size();
  const std::size_t m = static_cast<std::size_t>(table.Count());
  std::vector<double> base(m), shifted(m), jacobian(m * n);
  table.Fill(evaluator, evaluator.Evaluate(values), base.data());
  for (std::size_t j = 0; j < n; ++j) {
    std::vector<double> moved = values;
    const double step = 1.4901161193847656e-8 * std::max(std::fabs(values[j]), 1e-8);
    moved[j] += step;
    table.Fill(evaluator, evaluator.Evaluate(moved), shifted.data());
    for (std::size_t i = 0; i < m; ++i) jacobian[i * n + j] = (shifted[i] - base[i]) / step;
  }
  return jacobian;
}

// Equal steps from 0 to the last data time, enough for a smooth curve.
std::vector<double> CurveTimes(double last) {
  constexpr int kIntervals = 200;
  std::vector<double> times;
  if (!(last > 0)) return {0.0};
  for (int k = 0; k <= kIntervals; ++k) times.push_back(k == kIntervals ? last : last * k / kIntervals);
  return times;
}

// A steady-state fit's curve: the model's values at the data rows, in the
// order of their first X value.
void FitCurveThroughRows(FitResult& result, std::size_t observed) {
  std::vector<std::size_t> order(result.data.rows.size());
  for (std::size_t r = 0; r < order.size(); ++r) order[r] = r;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return result.data.rows[a][0] < result.data.rows[b][0]; });
  for (const std::size_t r : order) {
    result.times.push_back(result.data.rows[r][0]);
    for (std::size_t k = 0; k < observed; ++k) result.fittedAtTimes.push_back(result.fitted[r * observed + k]);
  }
}

// How each evaluation runs: a steady state at each data row's conditions,
// or a time course through the data's times. A row whose X values cannot
// be used is among result's errors.
EvaluationPlan PlanEvaluations(const TaskSections& tasks, const TaskRunOptions& options,
                               const std::vector<ModelQuantity>& conditions, std::size_t xCount, FitResult& result) {
  EvaluationPlan plan;
  plan.integration = options.integration;
  plan.steadyState = options.steadyState;
  plan.steady = !tasks.fitDyn;
  if (!plan.steady) {
    plan.times = DataTimes(result.data, result.errors);
    return plan;
  }
  plan.conditionQuantities = conditions;
  for (std::size_t r = 0; r < result.data.rows.size(); ++r) {
    const std::vector<double>& row = result.data.rows[r];
    if (std::any_of(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(xCount),
                    [](double value) { return !std::isfinite(value); })) {
      result.errors.push_back(fmt::format("data row {}: every X value must be a finite number", r + 1));
    }
    plan.conditions.emplace_back(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(xCount));
  }
  result.xTitle = tasks.fitXItems[0].title;
  return plan;
}

// The fitted curves at the result: through the data rows of a fit of
// steady states, or along equal times of a time course (left out where
// that run fails).
void FitCurves(const Model& model, const EvaluationPlan& plan, const std::vector<ModelQuantity>& observed,
               const TaskRunOptions& options, FitResult& result) {
  if (plan.steady) {
    FitCurveThroughRows(result, observed.size());
    return;
  }
  result.times = CurveTimes(plan.times.back());
  ObservedCourse curve = ObserveTimeCourse(model, result.times, observed, options.integration);
  if (curve.status) result.fittedAtTimes = std::move(curve.values);
}

}  // namespace

FitResult RunFitTask(ModelDocument& document, const TaskRunOptions& options) {
  FitResult result;
  const TaskSections& tasks = document.tasks;
  Model& model = document.model;
  CheckTask(tasks, result.errors);
  std::vector<ModelQuantity> conditions = ResolveConditions(model, tasks, result.errors);
  std::vector<ModelQuantity> observed = ResolveObserved(model, tasks, result.errors);
  auto resolved = ResolveTaskQuantities(model, tasks.fitParameters, tasks.adjConcentrations, tasks.parameterLinks);
  if (auto* errors = std::get_if<std::vector<std::string>>(&resolved)) {
    result.errors.insert(result.errors.end(), errors->begin(), errors->end());
  }
  if (!result.errors.empty()) return result;
  const TaskQuantities task = std::get<TaskQuantities>(std::move(resolved));
  if (task.adjusted.empty()) {
    result.errors.push_back("the Fitting task adjusts nothing: it has no parameter and no adjustable concentration");
    return result;
  }
  if (!tasks.fitEnabled) result.notes.push_back("the Fitting task is switched off in the file (Enabled=0); run as asked");

  const std::string dataPath =
      tasks.fitDataFile.front() == '/' ? tasks.fitDataFile : document.directory + tasks.fitDataFile;
  const std::size_t xCount = tasks.fitDyn ? 1 : conditions.size();
  auto read = ReadFitData(dataPath, tasks.fitSeparator, tasks.fitLines,
                          static_cast<int32_t>(xCount + observed.size()));
  if (auto* message = std::get_if<std::string>(&read)) {
    result.errors.push_back(*message);
    return result;
  }
  result.data = std::get<FitData>(std::move(read));
  const EvaluationPlan plan = PlanEvaluations(tasks, options, conditions, xCount, result);
  if (!result.errors.empty()) return result;
  for (const ModelQuantity& quantity : observed) result.observedTitles.push_back(quantity.title);

  TaskEvaluator evaluator(model, task, plan, observed);
  const ResidualTable table(result.data, evaluator.plan(), xCount);
  result.residualCount = table.Count();
  if (result.residualCount == 0) {
    result.errors.push_back(fmt::format("the data file {} holds no value of a Y item", dataPath));
    return result;
  }
  if (!task.constraints.empty()) {
    result.notes.push_back("the entries with IsParameter=0 are constraints, which a fit does not use; they are left out");
  }

  PluginProblem problem;
  problem.values = evaluator.StartValues();
  const std::vector<double> start = problem.values;
  problem.parameters = evaluator.parameterRecords().records();
  problem.residualCount = result.residualCount;
  std::vector<double> scratch(static_cast<std::size_t>(result.residualCount));
  problem.residuals = [&](double* residuals) {
    return table.Fill(evaluator, evaluator.Evaluate(problem.values), residuals);
  };
  problem.objective = [&] { return problem.residuals(scratch.data()); };
  if (options.progress) {
    problem.progress = [&](double objective) { options.progress(evaluator.evaluations(), objective); };
  }
  const PluginRunResult run = RunPlugin(*options.plugin, problem, options.methodParameters);
  if (!TakeRunReport(*options.plugin, run, result)) return result;

  const std::vector<double> jacobian = ResidualJacobian(evaluator, table, run.values);
  // The last evaluation is at the result itself, so the model, the curves
  // and the objective all describe it.
  const ObservedCourse& final = evaluator.Evaluate(run.values);
  if (!final.status) {
    result.errors.push_back("the model cannot be evaluated at the result of the fit: " + final.status.message());
    return result;
  }
  result.objective = table.Fill(evaluator, final, scratch.data());
  result.evaluations = evaluator.evaluations();
  result.failedEvaluations = evaluator.failedEvaluations();
  const LeastSquaresStatistics statistics = EstimateUncertainty(
      jacobian, result.residualCount, static_cast<int32_t>(run.values.size()), result.objective);
  result.correlation = statistics.correlation;
  for (std::size_t i = 0; i < task.adjusted.size(); ++i) {
    const BoundedQuantity& adjusted = task.adjusted[i];
    result.adjusted.push_back(
        {adjusted.quantity.title, adjusted.bounds.RangeText(), start[i], run.values[i], statistics.standardErrors[i]});
  }
  table.Tabulate(evaluator, result.fitted, result.residuals);
  FitCurves(model, plan, observed, options, result);
  model.ComputeMoietyTotals();
  return result;
}

}  // namespace plexa
