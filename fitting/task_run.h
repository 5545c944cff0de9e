#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "simulation/steady_state.h"
#include "simulation/time_course.h"

namespace plexa {

class PluginLibrary;

// How a command runs an optimisation or fitting task.
struct TaskRunOptions {
  // The loaded plug-in that runs the method.
  const PluginLibrary* plugin = nullptr;
  // The method parameters handed to the plug-in by index (the file's five,
  // with the user's overrides).
  std::vector<double> methodParameters;
  IntegrationSettings integration;
  // The search of a steady state, where the task asks for one.
  SteadyStateSettings steadyState;
  // Told the count of evaluations and each objective value the plug-in
  // reports as its progress; may be empty.
  std::function<void(int64_t evaluations, double objective)> progress;
};

// One adjusted quantity of a task's result.
struct AdjustedResult {
  std::string title;
  // The bounds as the file's range text shows them.
  std::string range;
  double start = 0;
  double value = 0;
  // Least squares only; NaN where the data do not determine it.
  double standardError = std::numeric_limits<double>::quiet_NaN();
};

// What every task's run reports.
struct TaskResult {
  // Every reason the task cannot run, each naming the item or setting; a
  // result with errors holds nothing else.
  std::vector<std::string> errors;
  // Things the user should know that did not stop the run.
  std::vector<std::string> notes;
  std::string method;
  int32_t methodVersion = 0;
  // The method parameters the plug-in was given, by its names.
  std::vector<std::pair<std::string, double>> methodParameters;
  std::vector<AdjustedResult> adjusted;
  // The objective at the result: for a fit the sum of squared residuals,
  // for an optimisation the objective item's own value.
  double objective = 0;
  int64_t evaluations = 0;
  // Evaluations whose run failed; each counted as a very poor objective.
  int64_t failedEvaluations = 0;
  // What the plug-in's run function returned.
  int32_t code = 0;
};

struct PluginRunResult;

// Takes what the plug-in's run reports about itself into result: the
// method, its version and parameters, the run function's code. False, with
// the reason among result's errors, when the run could not start.
bool TakeRunReport(const PluginLibrary& plugin, const PluginRunResult& run, TaskResult& result);

}  // namespace plexa
