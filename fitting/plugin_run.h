#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/status.h"
#include "optdll.h"

namespace plexa {

class PluginLibrary;

// A minimisation problem as the host side of the plug-in interface sees it.
// The host owns the parameter storage and the records; the plug-in writes
// trial values into values and calls back.
struct PluginProblem {
  // One per adjustable quantity: the current value, which the plug-in
  // overwrites with trial values.
  std::vector<double> values;
  // One per adjustable quantity, each valueRef pointing into values (the
  // run sets them) and its bounds filled by the caller.
  std::vector<OptParamRecord> parameters;
  // The constraints, each valueRef pointing at the constrained quantity's
  // storage, which objective brings up to date.
  std::vector<OptParamRecord> constraints;
  // Evaluates the model at values and returns the value to minimise.
  std::function<double()> objective;
  // Least squares: writes residualCount residuals and returns their sum of
  // squares. Empty when the problem is not a fit.
  std::function<double(double*)> residuals;
  int32_t residualCount = 0;
  // Told each objective value the plug-in reports as its progress.
  std::function<void(double)> progress;
};

struct PluginRunResult {
  // What the descriptive queries report.
  int32_t version = 0;
  bool bounded = false;
  // The plug-in's method parameters as it names them, with the values it
  // was given.
  std::vector<std::pair<std::string, double>> methodParameters;
  std::vector<double> values;
  double objective = 0;
  // What the run function returned.
  int32_t code = 0;
  // A failure when the run could not start.
  Status status;
};

// Drives the plug-in through one run, in the order its interface requires:
// OptDLLInit, the method parameters (methodParameters[i] for each of the
// plug-in's parameters i), OptDLLCreateArrays, a record per parameter and
// constraint, the callback, OptDLLSolveLsq where the plug-in has it and the
// problem has residuals (else OptDLLOptimise), the results and
// OptDLLClearMemory. The plug-in's callbacks carry no context, so one run
// at a time per process; a second one at the same time is a caller's bug.
PluginRunResult RunPlugin(const PluginLibrary& plugin, PluginProblem& problem,
                          const std::vector<double>& methodParameters);

}  // namespace plexa
