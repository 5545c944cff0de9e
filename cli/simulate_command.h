#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/run_options.h"

namespace plexa::cli {

struct CommandContext;

// plexa simulate MODEL [options]. Every option left out takes its value from
// the model file's simulation settings.
struct SimulateCommand {
  std::string model;
  TimeCourseOptions run;
  // "-" is standard output; the default is the file's DynamicsFile beside
  // the model file.
  std::optional<std::string> output;
  // Table columns (--columns, also --species): names or shell patterns of
  // metabolites, V(COMPARTMENT), J(STEP), STEP(PARAMETER) or parameters.
  std::vector<std::string> columns;
  // Metabolites as amounts instead of concentrations.
  bool amounts = false;
  // The statistics of each base metabolite over the units in place of the
  // columns; as JSON with json.
  bool unitStatistics = false;
  bool json = false;
  // With --unit-stats: the base steps whose rates are summarised too.
  std::vector<std::string> fluxes;
  // With --unit-stats: the band picture of one base metabolite over time,
  // and the histogram of its units at one time.
  std::string band;
  std::string bandOut;
  std::string histogram;
  std::optional<double> histogramAt;
  std::string histogramOut;
  std::string heatmap;
  std::string heatmapOut;
  std::optional<double> heatmapAt;
  std::vector<std::string> plot;
  std::string plotOut;
  // A note with the solver's counts at the end.
  bool statistics = false;
  // Show the simulated time on standard error.
  bool showProgress = false;
  // Run even when the estimated memory exceeds the memory available.
  bool force = false;
};

// 0 when the whole time course was written; 1 when the file did not load,
// an output could not be written or the run stopped early (a rate not
// finite, a solver failure, Ctrl-C); 2 for a usage error.
int RunSimulate(const SimulateCommand& command, CommandContext& context);

}  // namespace plexa::cli
