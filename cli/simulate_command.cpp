#include "cli/simulate_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <memory>

#include "app/available_memory.h"
#include "cli/command_context.h"
#include "cli/exit_codes.h"
#include "cli/document_files.h"
#include "cli/interrupt.h"
#include "cli/output_file.h"
#include "cli/simulation_output.h"
#include "cli/species_selection.h"
#include "cli/population_pictures.h"
#include "cli/table_columns.h"
#include "cli/unit_statistics_output.h"
#include "cli/stderr_message_sink.h"
#include "model/model.h"
#include "pictures/pictures.h"
#include "modelfile/model_document.h"
#include "simulation/run_memory_estimate.h"
#include "simulation/step_rates.h"
#include "simulation/thread_pool.h"
#include "simulation/time_course.h"
#include "simulation/unit_statistics.h"
#include "simulation/usable_threads.h"

namespace plexa::cli {
namespace {

constexpr int kMostPoints = 10000000;

// The output times: N equal intervals of [0, end], with time 0 when the
// file asks for it; no interval at all gives only the end state.
std::vector<double> OutputTimes(double endTime, int points, bool timeZero) {
  std::vector<double> times;
  if (points == 0) return {endTime};
  if (timeZero) times.push_back(0);
  for (int k = 1; k <= points; ++k) times.push_back(k == points ? endTime : endTime * k / points);
  return times;
}

std::optional<LinearSolverKind> SolverKind(const std::string& name) {
  if (name == "auto") return LinearSolverKind::Automatic;
  if (name == "direct") return LinearSolverKind::Direct;
  if (name == "krylov") return LinearSolverKind::Krylov;
  return std::nullopt;
}

// The table's path: --out as given, or the file's DynamicsFile beside the
// model. A file someone sends must not choose where the run writes, so the
// setting may only be a file name; nothing when it is anything else.
std::optional<std::string> OutputPath(const SimulateCommand& command, const ModelDocument& document) {
  if (command.output) return *command.output;
  const std::string& name = document.settings.dynamicsFile;
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return std::nullopt;
  return document.directory + name;
}

std::string DescribeFailure(const TimeCourseOutcome& outcome, const Model& model) {
  using Status = TimeCourseOutcome::Status;
  switch (outcome.status) {
    case Status::RateNotFinite:
      return fmt::format("the rate of step {} is not finite at time {}", model.steps[outcome.step].name,
                         outcome.time);
    case Status::SolverFailed:
      return fmt::format("the integration failed at time {}: {}", outcome.time, outcome.detail);
    case Status::Interrupted:
      return fmt::format("interrupted at time {}", outcome.time);
    case Status::OutOfResources:
      return fmt::format("the simulation stopped at time {}: {}", outcome.time, outcome.detail);
    default:
      return {};
  }
}

// Whether anything changes in time: a model without steps or without
// internal metabolites stays at its initial state.
bool Integrated(const Model& model) { return model.stepCount > 0 && model.internalCount > 0; }

// The table of a model that stays at its initial state: every column
// constant over the output times.
TimeCourseOutcome ConstantCourse(const Model& model, const std::vector<double>& times, SimulationOutput& output) {
  // Without steps the rows are never ordered: amounts go by metabolite.
  std::vector<double> amounts = model.stepCount > 0 ? InitialAmounts(model) : std::vector<double>();
  if (model.stepCount == 0) {
    for (int32_t m = 0; m < model.metaboliteCount; ++m) {
      const Metabolite& metabolite = model.metabolites[m];
      amounts.push_back(metabolite.concentration * model.compartments[metabolite.compartment].volume);
    }
  }
  TimeCourseOutcome outcome;
  outcome.status = TimeCourseOutcome::Status::Completed;
  for (const double time : times) {
    outcome.time = time;
    if (!output.Record(time, amounts)) {
      outcome.status = TimeCourseOutcome::Status::RecordFailed;
      break;
    }
  }
  return outcome;
}

// The statistics over the units at every output time, in place of the
// table of every column.
int RunUnitStatistics(const SimulateCommand& command, const ModelDocument& document,
                      const IntegrationSettings& integration, std::vector<double> times, const std::string& path,
                      StderrMessageSink& messages) {
  const Model& model = document.model;
  UnitGroups groups = GroupUnits(model);
  if (groups.names.empty()) {
    messages.ShowError("--unit-stats: the model has no units (no metabolite named NAME_r,c or NAME_n, as a built "
                       "grid or soup names them)");
    return kExitUsage;
  }
  const double histogramAt = command.histogramAt.value_or(times.back());
  if (!(histogramAt >= 0 && histogramAt <= times.back())) {
    messages.ShowError(fmt::format("--histogram-at must lie between 0 and the end time {}", times.back()));
    return kExitUsage;
  }
  // Every output is checked before the run.
  for (const std::string* picture : {&command.bandOut, &command.histogramOut}) {
    if (picture->empty()) continue;
    std::optional<std::string> error = pictures::PictureNameError(*picture);
    if (!error) error = CheckOutputPath(*picture);
    if (error) {
      messages.ShowError(*error);
      return kExitFailed;
    }
  }
  ThreadPool pool(integration.threads > 0 ? integration.threads : UsableThreads());
  OutputFile table(path);
  if (!table.Open()) {
    messages.ShowError(table.ErrorMessage());
    return kExitFailed;
  }
  UnitStatisticsOutput output(model, std::move(groups), table.File(), command.json, pool);
  output.SetTableTimes(times);
  for (const auto& [name, kept] : {std::pair{&command.band, !command.band.empty() && output.KeepBand(command.band)},
                                   std::pair{&command.histogram, !command.histogram.empty() &&
                                                                     output.KeepHistogram(command.histogram, histogramAt)}}) {
    if (name->empty() || kept) continue;
    messages.ShowError(fmt::format("'{}' is no base metabolite of the units", *name));
    return kExitUsage;
  }
  for (const std::string& flux : command.fluxes) {
    if (output.AddFlux(flux)) continue;
    messages.ShowError(fmt::format("--flux: '{}' is no base step of the units", flux));
    return kExitUsage;
  }
  if (!command.histogram.empty()) {
    times.insert(std::upper_bound(times.begin(), times.end(), histogramAt), histogramAt);
    times.erase(std::unique(times.begin(), times.end()), times.end());
  }
  CatchInterrupt();
  if (!output.WriteHeader()) {
    messages.ShowError(fmt::format("cannot write {}: {}", path, std::strerror(errno)));
    return kExitFailed;
  }
  const TimeCourseOutcome outcome = RunTimeCourse(model, times, integration, output);
  if (outcome.status == TimeCourseOutcome::Status::RecordFailed || !output.Finish()) {
    messages.ShowError(fmt::format("cannot write {}: {}", path, std::strerror(errno)));
    return kExitFailed;
  }
  if (outcome.status != TimeCourseOutcome::Status::Completed) {
    messages.ShowError(DescribeFailure(outcome, model));
    return kExitFailed;
  }
  if (!table.Commit()) {
    messages.ShowError(table.ErrorMessage());
    return kExitFailed;
  }
  const std::string& unit = document.settings.concentrationUnit;
  std::optional<std::string> error;
  if (!command.band.empty()) {
    error = SaveBandPicture(command.band, unit, output.BandTimes(), output.BandQuantiles(), command.bandOut);
  }
  if (!error && !command.histogram.empty()) {
    error = SaveHistogramPicture(command.histogram, unit, histogramAt, output.HistogramValues(), command.histogramOut);
  }
  if (error) {
    messages.ShowError(*error);
    return kExitFailed;
  }
  return kExitSuccess;
}

}  // namespace

int RunSimulate(const SimulateCommand& command, CommandContext& context) {
  StderrMessageSink& messages = context.messages;
  const std::optional<LinearSolverKind> solver = SolverKind(command.solver);
  if (!solver) {
    messages.ShowError("--solver must be auto, direct or krylov");
    return kExitUsage;
  }
  ModelDocument document(context.Models());
  if (!LoadDocument(document, command.model, messages)) return kExitFailed;
  // The analysis's working matrices are not read by a run, which is only
  // ever followed by the end of the process: on a grid of a million units
  // they are a fifth of its memory.
  document.model.reducedStoichiometry.Reset(0, 0);
  document.model.eliminationFactors.Reset(0, 0);
  const Model& model = document.model;
  const SimulationSettings& settings = document.settings;

  const double endTime = command.endTime.value_or(settings.endTime);
  const int points = command.points.value_or(settings.points);
  IntegrationSettings integration;
  integration.relativeTolerance = command.relativeTolerance.value_or(settings.relativeTolerance);
  integration.absoluteTolerance = command.absoluteTolerance.value_or(settings.absoluteTolerance);
  // --atol means exactly the tolerance of every amount; the file's value
  // is scaled to the model.
  integration.scaleAbsoluteTolerance = !command.absoluteTolerance;
  integration.threads = command.threads;
  integration.maxOrder = settings.bdfMaxOrder;
  integration.maxSteps = command.maxSteps;
  integration.solver = *solver;
  if (!(endTime > 0) || !std::isfinite(endTime)) {
    messages.ShowError(fmt::format("the end time must be above 0, not {} (--end or EndTime)", endTime));
    return kExitUsage;
  }
  // The output times are listed before the run; ten million rows is far
  // beyond any table worth writing.
  if (points < 0 || points > kMostPoints) {
    messages.ShowError(fmt::format("--points must be 0 to {}", kMostPoints));
    return kExitUsage;
  }
  // A relative tolerance of 1 or more asks for no correct digit at all: the
  // solver's error test would pass whatever it computed.
  if (!(integration.relativeTolerance >= 0 && integration.relativeTolerance < 1) ||
      !(integration.absoluteTolerance >= 0 && std::isfinite(integration.absoluteTolerance)) ||
      integration.relativeTolerance + integration.absoluteTolerance == 0) {
    messages.ShowError(
        "the tolerances must be 0 or more, the relative one below 1 and the absolute one finite, and not both 0 "
        "(--rtol, --atol)");
    return kExitUsage;
  }
  if (command.heatmapAt && !(*command.heatmapAt >= 0 && *command.heatmapAt <= endTime)) {
    messages.ShowError(fmt::format("--heatmap-at must lie between 0 and the end time {}", endTime));
    return kExitUsage;
  }
  if (!command.force && Integrated(model)) {
    const int64_t needed = EstimateRunMemory(model, integration.solver, integration.threads);
    const std::optional<int64_t> available = AvailableMemoryBytes();
    if (available && needed > *available) {
      messages.ShowError(fmt::format("the simulation needs about {} of memory, but only {} are available; --force "
                                     "tries anyway",
                                     FormatBytes(needed), FormatBytes(*available)));
      return kExitFailed;
    }
  }

  const std::optional<std::string> path = OutputPath(command, document);
  if (!path) {
    messages.ShowError(fmt::format("the model's DynamicsFile={} is not a file name beside the model; "
                                   "name the table with --out",
                                   settings.dynamicsFile));
    return kExitFailed;
  }
  if (command.unitStatistics) {
    if (!command.heatmap.empty() || !command.plot.empty() || !command.columns.empty() || command.amounts) {
      messages.ShowError("--unit-stats writes its own table: it takes no --columns, --amounts, --heatmap or --plot");
      return kExitUsage;
    }
    return RunUnitStatistics(command, document, integration, OutputTimes(endTime, points, settings.outputTimeZero),
                             *path, messages);
  }

  SimulationOutput::Choices choices;
  if (auto error = SelectColumns(model, command.columns, command.amounts, choices.tableColumns)) {
    messages.ShowError("--columns: " + *error);
    return kExitUsage;
  }
  choices.heatmap = command.heatmap;
  choices.heatmapOut = command.heatmapOut;
  choices.heatmapAt = command.heatmapAt;
  choices.plotOut = command.plotOut;
  for (const std::string& name : command.plot) {
    std::vector<int32_t> matching;
    if (auto error = SelectSpecies(model, {name}, matching)) {
      messages.ShowError("--plot: " + *error);
      return kExitUsage;
    }
    choices.plotSpecies.insert(choices.plotSpecies.end(), matching.begin(), matching.end());
  }
  SimulationOutput output(model, settings, choices);
  if (auto error = output.Prepare()) {
    messages.ShowError(*error);
    return kExitUsage;
  }

  // Every output is checked before the run, which may take hours.
  std::vector<double> times = OutputTimes(endTime, points, settings.outputTimeZero);
  output.SetTableTimes(times);
  const std::vector<std::string> pictureErrors = output.CheckPictures();
  for (const std::string& error : pictureErrors) messages.ShowError(error);
  if (!pictureErrors.empty()) return kExitFailed;
  OutputFile table(*path);
  if (!table.Open()) {
    messages.ShowError(table.ErrorMessage());
    return kExitFailed;
  }
  output.SetTable(table.File(), TableLayout{settings.dynSeparator, settings.dynTitles != 0, settings.dynQuotes != 0},
                  *path);
  output.SetProgress(command.showProgress, endTime);
  if (command.heatmapAt) {
    times.insert(std::upper_bound(times.begin(), times.end(), *command.heatmapAt), *command.heatmapAt);
    times.erase(std::unique(times.begin(), times.end()), times.end());
  }
  CatchInterrupt();
  if (!output.WriteHeader()) {
    messages.ShowError(output.RecordFailure());
    return kExitFailed;
  }
  const TimeCourseOutcome outcome = Integrated(model) ? RunTimeCourse(model, times, integration, output)
                                                     : ConstantCourse(model, times, output);
  output.EndProgress();
  if (command.statistics) {
    const double perStep =
        outcome.rateSeconds / std::max<double>(1.0, static_cast<double>(outcome.rateEvaluations) * model.stepCount);
    messages.Show(Severity::Note,
                  fmt::format("{} solver, {} internal steps, {} rate evaluations, {} Jacobians, {} linear iterations; "
                              "{:.3f} s of {:.3f} s in rates and derivatives ({:.1f} ns per step and evaluation)",
                              outcome.solver == LinearSolverKind::Krylov ? "krylov" : "direct",
                              outcome.internalSteps, outcome.rateEvaluations, outcome.jacobianEvaluations,
                              outcome.linearIterations, outcome.rateSeconds, outcome.runSeconds, perStep * 1e9));
  }
  if (outcome.negativePosition >= 0) {
    const Metabolite& metabolite = model.metabolites[model.rowOrder[outcome.negativePosition]];
    messages.Show(Severity::Warning,
                  fmt::format("the concentration of {} fell to {} at time {}, below minus its absolute tolerance",
                              metabolite.name, outcome.negativeAmount / model.compartments[metabolite.compartment].volume,
                              outcome.negativeTime));
  }
  int status = 0;
  if (outcome.status == TimeCourseOutcome::Status::RecordFailed) {
    messages.ShowError(output.RecordFailure());
    status = kExitFailed;
  } else if (outcome.status != TimeCourseOutcome::Status::Completed) {
    messages.ShowError(DescribeFailure(outcome, model));
    status = kExitFailed;
  }
  // The last frames may still be on their way to the disk.
  if (auto error = output.FinishHeatmaps(); error && status == 0) {
    messages.ShowError(*error);
    status = kExitFailed;
  }
  // A run that stopped early keeps its complete lines, but a table that
  // holds no result past the start, or whose writes failed, is not worth
  // the file it would replace.
  if (status == 0 || (!output.TableFailed() && output.TablePassedStart())) {
    if (!table.Commit()) {
      messages.ShowError(table.ErrorMessage());
      status = kExitFailed;
    }
  }
  // The plot of what was computed, also after a run that stopped early,
  // except by Ctrl-C: the user asked for no more work.
  if (!InterruptRequested()) {
    if (auto error = output.DrawPlot()) {
      messages.ShowError(*error);
      status = kExitFailed;
    }
  }
  return status;
}

}  // namespace plexa::cli
