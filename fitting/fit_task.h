#pragma once

#include <string>
#include <vector>

#include "fitting/fit_data.h"
#include "fitting/task_run.h"

namespace plexa {

class ModelDocument;

struct FitResult : TaskResult {
  int32_t residualCount = 0;
  // n x n, row-major, from the Jacobian of the residuals at the result.
  std::vector<double> correlation;
  // The data as read, its columns named by observedTitles after the time.
  FitData data;
  std::vector<std::string> observedTitles;
  // The model at the result beside the data: per data row and observed
  // item, the model's value and the residual (model - data), NaN where the
  // data has no value.
  std::vector<double> fitted;
  std::vector<double> residuals;
  // The model at the result from time 0 to the last data time, for a
  // smooth curve: its times and the observed items' values there (times x
  // observed items; empty when that run failed).
  std::vector<double> times;
  std::vector<double> fittedAtTimes;
};

// Runs the document's Fitting task: reads the data file (FitDataFile,
// beside the model file when relative, with FitSeparator and FitLines; the
// first column is the time, or the one X item, of type Time; the next ones
// the Y items, in order), and minimises
//
//   SSR = sum over data rows r and Y items k with a value of (y_k(t_r) - data_rk)^2
//
// over the fit parameters and the adjustable initial concentrations, each
// within its bounds, y_k from a time course of the model from its initial
// state. After each change the parameter links set their second quantity to
// Const x the first. The document's model is left at the result. A
// steady-state fit (FitDyn=0) is refused by name.
FitResult RunFitTask(ModelDocument& document, const TaskRunOptions& options);

}  // namespace plexa
