#include "cli/simulate_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <malloc.h>

#include "app/available_memory.h"
#include "cli/command_context.h"
#include "cli/document_files.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/output_file.h"
#include "cli/population_pictures.h"
#include "cli/simulation_output.h"
#include "cli/species_selection.h"
#include "cli/stderr_message_sink.h"
#include "cli/unit_statistics_output.h"
#include "model/model.h"
#include "model/rules.h"
#include "modelfile/model_document.h"
#include "pictures/pictures.h"
#include "simulation/model_run.h"
#include "simulation/run_memory_estimate.h"
#include "simulation/thread_pool.h"
#include "simulation/unit_statistics.h"
#include "simulation/usable_threads.h"

namespace plexa::cli {
namespace {

// The table's path: --out as given, or the file's DynamicsFile beside the
// model. A file someone sends must not choose where the run writes, so the
// setting may only be a file name; nothing when it is anything else.
std::optional<std::string> OutputPath(const SimulateCommand& command, const ModelDocument& document) {
  if (command.output) return *command.output;
  const std::string& name = document.settings.dynamicsFile;
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return std::nullopt;
  return document.directory + name;
}

// The message when the run would need more memory than there is.
std::optional<std::string> MemoryShortage(const SimulateCommand& command, const Model& model,
                                          const IntegrationSettings& integration) {
  if (command.force || model.stepCount <= 0 || model.internalCount <= 0) return std::nullopt;
  const int64_t needed = EstimateRunMemory(model, integration.solver, integration.threads);
  const std::optional<int64_t> available = AvailableMemoryBytes();
  if (!available || needed <= *available) return std::nullopt;
  return fmt::format("the simulation needs about {} of memory, but only {} are available; --force tries anyway",
                     FormatBytes(needed), FormatBytes(*available));
}

// Each picture's name and folder, before the run.
std::optional<std::string> UnwritablePicture(const SimulateCommand& command) {
  for (const std::string* picture : {&command.bandOut, &command.histogramOut}) {
    if (picture->empty()) continue;
    std::optional<std::string> error = pictures::PictureNameError(*picture);
    if (!error) error = CheckOutputPath(*picture);
    if (error) return error;
  }
  return std::nullopt;
}

// The band, the histogram and the fluxes the output keeps; the message of
// a name the units do not have.
std::optional<std::string> ChooseUnitQuantities(const SimulateCommand& command, UnitStatisticsOutput& output) {
  if (!command.band.empty() && !output.KeepBand(command.band)) {
    return fmt::format("'{}' is no base metabolite of the units", command.band);
  }
  if (!command.histogram.empty() && !output.KeepHistogram(command.histogram)) {
    return fmt::format("'{}' is no base metabolite of the units", command.histogram);
  }
  for (const std::string& flux : command.fluxes) {
    if (!output.AddFlux(flux)) return fmt::format("--flux: '{}' is no base step of the units", flux);
  }
  return std::nullopt;
}

std::optional<std::string> SaveUnitPictures(const SimulateCommand& command, const ModelDocument& document,
                                            double histogramAt, const UnitStatisticsOutput& output) {
  const std::string& unit = document.settings.concentrationUnit;
  if (!command.band.empty()) {
    if (auto error = SaveBandPicture(command.band, unit, output.BandTimes(), output.BandQuantiles(), command.bandOut)) {
      return error;
    }
  }
  if (command.histogram.empty()) return std::nullopt;
  return SaveHistogramPicture(command.histogram, unit, histogramAt, output.HistogramValues(), command.histogramOut);
}

// Hands every state on to the output, and releases the model's matrices
// once the run has its own copies: the command reads neither again.
class ReleasingObserver final : public TimeCourseObserver {
 public:
  ReleasingObserver(Model& model, TimeCourseObserver& output) : model_(model), output_(output) {}
  bool Record(double time, const std::vector<double>& amounts) override { return output_.Record(time, amounts); }
  void Progress(double time) override { output_.Progress(time); }
  bool StopRequested() override { return output_.StopRequested(); }
  void ModelMatricesCopied() override {
    model_.stoichiometry.Reset(0, 0);
    model_.conservationMatrix.Reset(0, 0);
  }

 private:
  Model& model_;
  TimeCourseObserver& output_;
};

// The statistics over the units at every output time, in place of the
// table of every column.
int RunUnitStatistics(const SimulateCommand& command, ModelDocument& document, RunRequest request,
                      const std::string& path, StderrMessageSink& messages) {
  const Model& model = document.model;
  UnitGroups groups = GroupUnits(model);
  if (groups.names.empty()) {
    messages.ShowError("--unit-stats: the model has no units (no metabolite named NAME_r,c or NAME_n, as a built "
                       "grid or soup names them)");
    return kExitUsage;
  }
  const double endTime = request.schedule.EndTime();
  const double histogramAt = command.histogramAt.value_or(endTime);
  if (!(histogramAt >= 0 && histogramAt <= endTime)) {
    messages.ShowError(fmt::format("--histogram-at must lie between 0 and the end time {}", endTime));
    return kExitUsage;
  }
  if (auto error = UnwritablePicture(command)) {
    messages.ShowError(*error);
    return kExitFailed;
  }
  ThreadPool pool(request.integration.threads > 0 ? request.integration.threads : UsableThreads());
  OutputFile table(path);
  if (!table.Open()) {
    messages.ShowError(table.ErrorMessage());
    return kExitFailed;
  }
  UnitStatisticsOutput output(model, std::move(groups), table.File(), command.json, pool);
  if (auto error = ChooseUnitQuantities(command, output)) {
    messages.ShowError(*error);
    return kExitUsage;
  }
  if (!command.histogram.empty()) request.schedule.AddSingleTime(histogramAt);
  output.SetSchedule(request.schedule);
  CatchInterrupt();
  if (!output.WriteHeader()) {
    messages.ShowError(fmt::format("cannot write {}: {}", path, std::strerror(errno)));
    return kExitFailed;
  }
  ReleasingObserver observer(document.model, output);
  const RunResult result = RunModel(model, request, observer);
  if (result.course.end == TimeCourseOutcome::End::RecordFailed || !output.Finish()) {
    messages.ShowError(fmt::format("cannot write {}: {}", path, std::strerror(errno)));
    return kExitFailed;
  }
  if (!result.status) {
    messages.ShowError(result.status.message());
    return kExitFailed;
  }
  if (!table.Commit()) {
    messages.ShowError(table.ErrorMessage());
    return kExitFailed;
  }
  if (auto error = SaveUnitPictures(command, document, histogramAt, output)) {
    messages.ShowError(*error);
    return kExitFailed;
  }
  return kExitSuccess;
}

// What the table, the heatmaps and the plot show; the message of a name
// that chooses nothing.
std::optional<std::string> TableChoices(const SimulateCommand& command, const Model& model,
                                        SimulationOutput::Choices& choices) {
  if (std::string error = SelectQuantities(model, command.columns, command.amounts, choices.tableColumns);
      !error.empty()) {
    return "--columns: " + error;
  }
  choices.heatmap = command.heatmap;
  choices.heatmapOut = command.heatmapOut;
  choices.singleHeatmap = command.heatmapAt.has_value();
  choices.plotOut = command.plotOut;
  for (const std::string& name : command.plot) {
    std::vector<int32_t> matching;
    if (auto error = SelectSpecies(model, {name}, matching)) return "--plot: " + *error;
    choices.plotSpecies.insert(choices.plotSpecies.end(), matching.begin(), matching.end());
  }
  return std::nullopt;
}

void ShowRunNotes(const SimulateCommand& command, const Model& model, const TimeCourseOutcome& outcome,
                  StderrMessageSink& messages) {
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
  // The integrator steps across a jump of a rule as if the formula were
  // smooth; locating the jumps comes with the events' root finding.
  if (const std::string jumping = JumpingRules(model); !jumping.empty()) {
    messages.Show(Severity::Warning,
                  fmt::format("{} can jump (a floor, ceiling, relation or piecewise): the integration does not locate "
                              "the jumps, so values just after one may be off by more than the tolerances",
                              jumping));
  }
  if (outcome.negativePosition >= 0) {
    const Metabolite& metabolite = model.metabolites[model.rowOrder[outcome.negativePosition]];
    messages.Show(Severity::Warning,
                  fmt::format("the concentration of {} fell to {} at time {}, below minus its absolute tolerance",
                              metabolite.name, outcome.negativeAmount / model.compartments[metabolite.compartment].volume,
                              outcome.negativeTime));
  }
}

// After the run: the failure, the heatmaps still being written, the table
// kept or not, the plot.
int FinishTable(const RunResult& result, SimulationOutput& output, OutputFile& table,
                StderrMessageSink& messages) {
  int status = kExitSuccess;
  if (result.course.end == TimeCourseOutcome::End::RecordFailed) {
    messages.ShowError(output.RecordFailure());
    status = kExitFailed;
  } else if (!result.status) {
    messages.ShowError(result.status.message());
    status = kExitFailed;
  }
  // The last frames may still be on their way to the disk.
  if (auto error = output.FinishHeatmaps(); error && status == kExitSuccess) {
    messages.ShowError(*error);
    status = kExitFailed;
  }
  // A run that stopped early keeps its complete lines, but a table that
  // holds no result past the start, or whose writes failed, is not worth
  // the file it would replace.
  if (status == kExitSuccess || (!output.TableFailed() && output.TablePassedStart())) {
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

// A run, which is only ever followed by the end of the process, reads
// neither the analysis's working matrices and step order nor the texts
// that only a saved or listed model shows: the equations as read and the
// moieties' names, which name every term of a relation (on a grid of a
// million units one name spans every unit). Together they are a fifth of a
// loaded grid's memory. The load leaves them in the heap among smaller
// blocks, whose pages only go back to the system when the heap is trimmed.
void ReleaseWhatARunDoesNotRead(Model& model) {
  model.reducedStoichiometry.Reset(0, 0);
  model.eliminationFactors.Reset(0, 0);
  model.equations = {};
  std::vector<int32_t>().swap(model.columnOrder);
  std::vector<int32_t>().swap(model.columnPosition);
  for (Metabolite& moiety : model.moieties) moiety.name = InlineString();
  malloc_trim(0);
}

// The table of the chosen columns, with its heatmaps and plot.
int RunTable(const SimulateCommand& command, ModelDocument& document, RunRequest request,
             const std::string& path, StderrMessageSink& messages) {
  const Model& model = document.model;
  const SimulationSettings& settings = document.settings;
  SimulationOutput::Choices choices;
  if (auto error = TableChoices(command, model, choices)) {
    messages.ShowError(*error);
    return kExitUsage;
  }
  SimulationOutput output(model, settings, std::move(choices));
  if (auto error = output.Prepare()) {
    messages.ShowError(*error);
    return kExitUsage;
  }
  // Every output is checked before the run, which may take hours.
  if (command.heatmapAt) request.schedule.AddSingleTime(*command.heatmapAt);
  output.SetSchedule(request.schedule);
  const std::vector<std::string> pictureErrors = output.CheckPictures();
  for (const std::string& error : pictureErrors) messages.ShowError(error);
  if (!pictureErrors.empty()) return kExitFailed;
  OutputFile table(path);
  if (!table.Open()) {
    messages.ShowError(table.ErrorMessage());
    return kExitFailed;
  }
  output.SetTable(table.File(), TableLayout{settings.dynSeparator, settings.dynTitles != 0, settings.dynQuotes != 0},
                  path);
  output.SetProgress(command.showProgress, request.schedule.EndTime());
  CatchInterrupt();
  if (!output.WriteHeader()) {
    messages.ShowError(output.RecordFailure());
    return kExitFailed;
  }
  ReleasingObserver observer(document.model, output);
  const RunResult result = RunModel(model, request, observer);
  output.EndProgress();
  ShowRunNotes(command, model, result.course, messages);
  return FinishTable(result, output, table, messages);
}

}  // namespace

int RunSimulate(const SimulateCommand& command, CommandContext& context) {
  StderrMessageSink& messages = context.messages;
  if (!SolverKind(command.run.solver)) {
    messages.ShowError("--solver must be auto, direct or krylov");
    return kExitUsage;
  }
  ModelDocument document(context.Models());
  if (!LoadDocument(document, command.model, messages)) return kExitFailed;
  ReleaseWhatARunDoesNotRead(document.model);
  std::variant<RunRequest, std::string> resolved = ResolveTimeCourse(command.run, document.settings);
  if (const auto* usage = std::get_if<std::string>(&resolved)) {
    messages.ShowError(*usage);
    return kExitUsage;
  }
  RunRequest& request = std::get<RunRequest>(resolved);
  const double endTime = request.schedule.EndTime();
  if (command.heatmapAt && !(*command.heatmapAt >= 0 && *command.heatmapAt <= endTime)) {
    messages.ShowError(fmt::format("--heatmap-at must lie between 0 and the end time {}", endTime));
    return kExitUsage;
  }
  if (auto shortage = MemoryShortage(command, document.model, request.integration)) {
    messages.ShowError(*shortage);
    return kExitFailed;
  }
  const std::optional<std::string> path = OutputPath(command, document);
  if (!path) {
    messages.ShowError(fmt::format("the model's DynamicsFile={} is not a file name beside the model; "
                                   "name the table with --out",
                                   document.settings.dynamicsFile));
    return kExitFailed;
  }
  if (!command.unitStatistics) return RunTable(command, document, std::move(request), *path, messages);
  if (!command.heatmap.empty() || !command.plot.empty() || !command.columns.empty() || command.amounts) {
    messages.ShowError("--unit-stats writes its own table: it takes no --columns, --amounts, --heatmap or --plot");
    return kExitUsage;
  }
  return RunUnitStatistics(command, document, std::move(request), *path, messages);
}

}  // namespace plexa::cli
