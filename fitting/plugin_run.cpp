/*
 * Runs one minimisation through a plug-in's C functions. RunPlugin hands over the method
 * parameters and one record per quantity, then starts the solver, which writes trial values into
 * problem.values and calls back into the free functions here. Those take no context argument, so
 * they reach the problem through a process-wide pointer that ActiveProblem sets and clears. The
 * problem's vectors must not be resized until the run returns, as the records point into them.
 */
#include "fitting/plugin_run.h"

#include <fmt/format.h>

#include <array>
#include <stdexcept>

#include "fitting/plugin_library.h"

namespace plexa {
namespace {

// The problem of the run in progress, for the callbacks.
PluginProblem* g_activeProblem = nullptr;

double ObjectiveCallback() { return g_activeProblem->objective(); }

double ResidualsCallback(double* residuals) { return g_activeProblem->residuals(residuals); }

int ProgressCallbackFunction(double objective) {
  g_activeProblem->progress(objective);
  return 0;
}

// Ends the run's registration however the run ends.
struct ActiveProblem {
  explicit ActiveProblem(PluginProblem& problem) {
    // A caller's bug: the plug-ins' callbacks carry no context.
    if (g_activeProblem != nullptr) throw std::logic_error("RunPlugin: a second plug-in run while one is running");
    g_activeProblem = &problem;
  }
  // When the constructor throws, this destructor does not run, so a refused second run leaves the
  // first run's pointer in place.
  ~ActiveProblem() { g_activeProblem = nullptr; }
  ActiveProblem(const ActiveProblem&) = delete;
  ActiveProblem& operator=(const ActiveProblem&) = delete;
};

}  // namespace

PluginRunResult RunPlugin(const PluginLibrary& plugin, PluginProblem& problem,
                          const std::vector<double>& methodParameters) {
  const optplugin::PluginExports& calls = plugin.exports();
  PluginRunResult result;
  const int n = static_cast<int>(problem.values.size());
  const int constraintCount = static_cast<int>(problem.constraints.size());
  calls.Init();
  result.version = calls.Version();
  result.bounded = calls.IsBounded() != 0;
  // The shorter list decides: with five values and a plug-in of three parameters, the last two
  // values are dropped.
  for (int i = 0; i < calls.ParameterNumber() && i < static_cast<int>(methodParameters.size()); ++i) {
    // The interface promises names of at most 11 bytes.
    std::array<char, 64> name{};
    calls.ParameterName(i, name.data());
    name.back() = '\0';
    result.methodParameters.emplace_back(name.data(), methodParameters[i]);
    calls.SetMethodParameter(i, methodParameters[i]);
  }
  // Without a residuals function the run takes the Optimise route, since ResidualsCallback would
  // call an empty std::function.
  const bool leastSquares = (calls.Routines() & 2) != 0 && problem.residuals;
  if (const int code = calls.CreateArrays(n, constraintCount, problem.residualCount); code != 0) {
    result.status = Status::Failure(fmt::format(
        "the plug-in {} could not allocate its arrays (OptDLLCreateArrays returned {})", plugin.path(), code));
    return result;
  }
  ActiveProblem active(problem);
  // n comes from values alone, so problem.parameters must hold at least as many records.
  for (int i = 0; i < n; ++i) {
    problem.parameters[i].valueRef = &problem.values[i];
    calls.SetOptParam(i, &problem.parameters[i]);
  }
  for (int i = 0; i < constraintCount; ++i) calls.SetConstr(i, &problem.constraints[i]);
  calls.SetCallback(problem.progress ? ProgressCallbackFunction : nullptr);
  result.code = leastSquares ? calls.SolveLsq(ResidualsCallback) : calls.Optimise(ObjectiveCallback);
  result.objective = calls.GetObjF();
  result.values.resize(static_cast<std::size_t>(n));
  // The results are read before ClearMemory, because without its arrays the plug-in answers NaN
  // here.
  for (int i = 0; i < n; ++i) result.values[i] = calls.GetOptParameter(i);
  calls.ClearMemory();
  return result;
}

}  // namespace plexa
