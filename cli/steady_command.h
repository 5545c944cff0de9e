#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace plexa::cli {

struct CommandContext;

// plexa steady MODEL [options]. Every option left out takes its value from
// the model file's steady-state settings.
struct SteadyCommand {
  std::string model;
  std::optional<double> resolution;
  std::optional<int> newtonLimit;
  // "newton", "integrate" or "both".
  std::optional<std::string> strategy;
  std::optional<double> maxTime;
  // auto, direct or krylov: the linear solver of Newton's method and of the
  // integration.
  std::string solver = "auto";
  std::optional<double> relativeTolerance;
  std::optional<double> absoluteTolerance;
  // The table of the state; "-" is standard output; the default is the
  // file's SSFile beside the model file.
  std::optional<std::string> output;
  bool json = false;
  // The table holds each base metabolite's statistics over the units at
  // the steady state instead of the columns.
  bool unitStatistics = false;
  // On top of the file's RepStabilityAnalysis and RepMCA.
  bool stability = false;
  bool mca = false;
  // The control of these steps only, by sparse solves, at any size.
  std::vector<std::string> mcaSteps;
  std::string heatmap;
  std::string heatmapOut;
};

// Writes the table of the steady state, and the report (method,
// iterations, residual, stability, control coefficients) to context.out, or as one
// JSON object with --json. 0 when a steady state was found; 1 when none was
// (each method's reason named), or a file could not be loaded or written;
// 2 for a usage error.
int RunSteady(const SteadyCommand& command, CommandContext& context);

}  // namespace plexa::cli
