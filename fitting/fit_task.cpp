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
  if (!tasks.fitDyn) {
    errors.push_back("the Fitting task asks for a steady-state fit (FitDyn=0), which plexa fit does not run: it "
                     "fits time courses (FitDyn=1)");
  }
  if (tasks.fitXItems.size() > 1) {
    errors.push_back(fmt::format("the Fitting task has {} X items: a time-course fit has one, the time",
                                 tasks.fitXItems.size()));
  }
  if (tasks.fitXItems.size() == 1 && tasks.fitXItems[0].type != static_cast<int32_t>(OutputItemType::Time)) {
    errors.push_back(fmt::format("the X item '{}' is of type {} ({}): a time-course fit's X item is the time (type {})",
                                 tasks.fitXItems[0].title, tasks.fitXItems[0].type,
                                 OutputItemTypeName(tasks.fitXItems[0].type),
                                 static_cast<int32_t>(OutputItemType::Time)));
  }
  if (tasks.fitYItems.empty()) errors.push_back("the Fitting task has no Y items: nothing to compare with the data");
  if (tasks.fitDataFile.empty()) errors.push_back("the Fitting task names no data file (FitDataFile)");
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
  ResidualTable(const FitData& data, const std::vector<double>& times) : data_(data) {
    for (const std::vector<double>& row : data.rows) {
      timeIndex_.push_back(
          static_cast<std::size_t>(std::lower_bound(times.begin(), times.end(), row[0]) - times.begin()));
      for (std::size_t k = 1; k < row.size(); ++k) count_ += std::isnan(row[k]) ? 0 : 1;
    }
  }

  int32_t Count() const { return count_; }

  double Fill(const TaskEvaluator& evaluator, const ObservedCourse& course, double* residuals) const {
    double sum = 0;
    int32_t i = 0;
    for (std::size_t r = 0; r < data_.rows.size(); ++r) {
      const std::vector<double>& row = data_.rows[r];
      for (std::size_t k = 1; k < row.size(); ++k) {
        if (std::isnan(row[k])) continue;
        const double residual =
            course.failure.empty() ? evaluator.Observed(timeIndex_[r], k - 1) - row[k] : kFailedResidual;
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
      for (std::size_t k = 1; k < row.size(); ++k) {
        const double value = evaluator.Observed(timeIndex_[r], k - 1);
        fitted.push_back(value);
        residuals.push_back(value - row[k]);
      }
    }
  }

 private:
  const FitData& data_;
  std::vector<std::size_t> timeIndex_;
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

}  // namespace

FitResult RunFitTask(ModelDocument& document, const TaskRunOptions& options) {
  FitResult result;
  const TaskSections& tasks = document.tasks;
  Model& model = document.model;
  CheckTask(tasks, result.errors);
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
  auto read = ReadFitData(dataPath, tasks.fitSeparator, tasks.fitLines, 1 + static_cast<int32_t>(observed.size()));
  if (auto* message = std::get_if<std::string>(&read)) {
    result.errors.push_back(*message);
    return result;
  }
  result.data = std::get<FitData>(std::move(read));
  std::vector<double> times = DataTimes(result.data, result.errors);
  if (!result.errors.empty()) return result;
  for (const ModelQuantity& quantity : observed) result.observedTitles.push_back(quantity.title);

  TaskEvaluator evaluator(model, task, times, observed, options.integration);
  const ResidualTable table(result.data, evaluator.times());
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
  if (!run.error.empty()) {
    result.errors.push_back(run.error);
    return result;
  }
  result.method = options.plugin->MethodName();
  result.methodParameters = run.methodParameters;
  result.code = run.code;

  const std::vector<double> jacobian = ResidualJacobian(evaluator, table, run.values);
  // The last evaluation is at the result itself, so the model, the curves
  // and the objective all describe it.
  const ObservedCourse& final = evaluator.Evaluate(run.values);
  if (!final.failure.empty()) {
    result.errors.push_back("the model cannot be integrated at the result of the fit: " + final.failure);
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
  result.times = CurveTimes(evaluator.times().back());
  ObservedCourse curve = ObserveTimeCourse(model, result.times, observed, options.integration);
  if (curve.failure.empty()) result.fittedAtTimes = std::move(curve.values);
  model.ComputeMoietyTotals();
  return result;
}

}  // namespace plexa
