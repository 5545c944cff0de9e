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
  // The data as read, its columns named by xTitle (the first, the time or
  // a steady-state fit's first X item) and observedTitles after the X ones.
  FitData data;
  std::string xTitle = "Time";
  std::vector<std::string> observedTitles;
  // The model at the result beside the data: per data row and observed
  // item, the model's value and the residual (model - data), NaN where the
  // data has no value.
  std::vector<double> fitted;
  std::vector<double> residuals;
  // The model at the result for a curve: from time 0 to the last data
  // time (a steady-state fit: at the data rows, by their first X value),
  // and the observed items' values there (times x observed items; empty
  // when that run failed).
  std::vector<double> times;
  std::vector<double> fittedAtTimes;
};

// Runs the document's Fitting task: reads the data file (FitDataFile,
// beside the model file when relative, with FitSeparator and FitLines; the
// first columns are the X items, the next ones the Y items, in order), and
// minimises
//
//   SSR = sum over data rows r and Y items k with a value of (y_k(r) - data_rk)^2
//
// over the fit parameters and the adjustable initial concentrations, each
// within its bounds. With FitDyn=1 the one X column is the time and y_k(r)
// the value at that time of a time course from the initial state; with
// FitDyn=0 the X items are values of the model that the row sets, and
// y_k(r) is the value at that condition's steady state. After each change
// the parameter links set their second quantity to Const x the first. The
// document's model is left at the result.
FitResult RunFitTask(ModelDocument& document, const TaskRunOptions& options);

}  // namespace plexa
