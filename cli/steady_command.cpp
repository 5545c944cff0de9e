/*
 * Finds a steady state of a model and writes it as a table, a report in text or JSON and, when
 * asked, a heatmap. RunSteady first settles the settings, columns, paths and step names, so that a
 * bad option or an output that fails its check ends the command before the search. The state found
 * then feeds the stability and control analyses, which add their results to one SteadyReport, and
 * the outputs are written last. Helpers such as Settings and Analyse return a message on failure
 * and nothing on success; RunSteady shows the message and picks the exit code.
 */
#include "cli/steady_command.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "cli/command_context.h"
#include "cli/document_files.h"
#include "cli/exit_codes.h"
#include "cli/heatmap_layout.h"
#include "cli/json_number.h"
#include "cli/output_file.h"
#include "cli/stderr_message_sink.h"
#include "cli/steady_report.h"
#include "cli/unit_statistics_output.h"
#include "fitting/model_quantity.h"
#include "fitting/steady_state_settings.h"
#include "model/model.h"
#include "modelfile/model_document.h"
#include "pictures/pictures.h"
#include "simulation/jacobian_solver.h"
#include "simulation/model_run.h"
#include "simulation/sparse_linearisation.h"
#include "simulation/sparse_steady_analysis.h"
#include "simulation/steady_state.h"
#include "simulation/steady_state_analysis.h"
#include "simulation/thread_pool.h"
#include "simulation/unit_statistics.h"
#include "simulation/usable_threads.h"

namespace plexa::cli {
namespace {

// Time of the longest forward integration unless --max-time says.
constexpr double kDefaultMaxTime = 1e6;

std::optional<SteadyStateStrategy> ParseStrategy(const std::string& name) {
  if (name == "both") return SteadyStateStrategy::NewtonThenIntegration;
  if (name == "newton") return SteadyStateStrategy::Newton;
  if (name == "integrate") return SteadyStateStrategy::Integration;
  return std::nullopt;
}

// The settings from the file and the options; a message for a value that
// cannot be used.
std::optional<std::string> Settings(const SteadyCommand& command, const SimulationSettings& file,
                                    SteadyStateSettings& settings) {
  // The file's error is held back rather than returned: --strategy replaces the choice the file
  // failed to give, so the error counts only when that option is absent. The options that follow
  // overwrite what the file set.
  std::optional<std::string> fileError = SteadySettingsFromFile(file, settings);
  if (command.resolution) settings.resolution = *command.resolution;
  if (command.newtonLimit) settings.newtonLimit = *command.newtonLimit;
  settings.maxTime = command.maxTime.value_or(kDefaultMaxTime);
  if (command.relativeTolerance) settings.integration.relativeTolerance = *command.relativeTolerance;
  if (command.absoluteTolerance) settings.integration.absoluteTolerance = *command.absoluteTolerance;
  // As in plexa simulate: --atol is the tolerance of every amount, the
  // file's value is scaled to the model.
  settings.integration.scaleAbsoluteTolerance = !command.absoluteTolerance;
  if (command.solver == "direct") {
    settings.integration.solver = LinearSolverKind::Direct;
  } else if (command.solver == "krylov") {
    settings.integration.solver = LinearSolverKind::Krylov;
  } else if (command.solver != "auto") {
    return "--solver must be auto, direct or krylov";
  }
  if (command.strategy) {
    const auto strategy = ParseStrategy(*command.strategy);
    if (!strategy) return "--strategy must be newton, integrate or both";
    settings.strategy = *strategy;
  } else if (fileError) {
    return *fileError + "; --strategy chooses one";
  }
  // Written as !(x > 0) because every comparison with NaN is false: x <= 0 would let a NaN
  // through. Infinity passes the comparison and is caught by isfinite.
  if (!(settings.resolution > 0) || !std::isfinite(settings.resolution)) {
    return fmt::format("the resolution must be a finite number above 0, not {} (--resolution or SSResoltion)",
                       settings.resolution);
  }
  if (settings.newtonLimit < 1) return "--newton-limit must be 1 or more";
  if (!(settings.maxTime > 0) || !std::isfinite(settings.maxTime)) return "--max-time must be a finite number above 0";
  const IntegrationSettings& integration = settings.integration;
  // The same form turns NaN away here. One tolerance may be 0, as with a relative tolerance of 0
  // and an absolute one of 1e-6, but not both.
  if (!(integration.relativeTolerance >= 0) || !(integration.absoluteTolerance >= 0) ||
      integration.relativeTolerance + integration.absoluteTolerance == 0) {
    return "the tolerances must be 0 or more, and not both 0 (--rtol, --atol)";
  }
  return std::nullopt;
}

// The columns: the file's steady-state output items, or every metabolite's
// concentration and every step's rate.
std::optional<std::string> Columns(const ModelDocument& document, std::vector<ModelQuantity>& columns) {
  const Model& model = document.model;
  const std::vector<OutputItem>& items = document.tasks.steadyStateItems;
  // The index after the metabolite or step is -1 in these default columns, as neither kind needs a
  // second one.
  if (items.empty()) {
    for (int32_t m = 0; m < model.metaboliteCount; ++m) {
      columns.push_back({ModelQuantity::Kind::Concentration, m, -1, fmt::format("[{}]", model.metabolites[m].name.view())});
    }
    for (int32_t s = 0; s < model.stepCount; ++s) {
      columns.push_back({ModelQuantity::Kind::StepRate, s, -1, fmt::format("J({})", model.steps[s].name.view())});
    }
    return std::nullopt;
  }
  const QuantityResolver resolver(model);
  std::vector<std::string> errors;
  // A bad item does not end the loop, so one run reports all of them, numbered from 1 and joined
  // one to a line. The good items are already in columns by then, so the caller must not use
  // columns after an error.
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto resolved = resolver.Resolve(items[i]);
    if (auto* message = std::get_if<std::string>(&resolved)) {
      errors.push_back(fmt::format("steady-state output item {}: {}", i + 1, *message));
    } else if (std::get<ModelQuantity>(resolved).kind == ModelQuantity::Kind::Time) {
      errors.push_back(fmt::format("steady-state output item {}: a steady state has no time", i + 1));
    } else {
      columns.push_back(std::get<ModelQuantity>(std::move(resolved)));
    }
  }
  if (errors.empty()) return std::nullopt;
  std::string joined;
  for (const std::string& error : errors) joined += (joined.empty() ? "" : "\n") + error;
  return joined;
}

// The table's path: --out, or the file's SSFile beside the model. A file
// someone sends must not choose where its reader writes, so SSFile may only
// be a file name.
std::optional<std::string> TablePath(const SteadyCommand& command, const ModelDocument& document,
                                     std::string& path) {
  if (command.output) {
    path = *command.output;
    return std::nullopt;
  }
  // Only the file's own name is held to this rule; --out is taken as given. "steady.txt" passes,
  // while "../steady.txt" and "/tmp/steady.txt" are refused for their slash.
  const std::string& name = document.settings.ssFile;
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    return fmt::format("the file's SSFile '{}' is not a plain file name beside the model; name the table with --out",
                       name);
  }
  // Nothing is put between the two parts, so the directory has to be empty or end with its
  // separator.
  path = document.directory + name;
  return std::nullopt;
}

std::optional<std::string> SaveSteadyHeatmap(const SteadyCommand& command, const Model& model,
                                             const SimulationSettings& settings, const HeatmapLayout& layout,
                                             const std::vector<double>& amounts) {
  pictures::Heatmap heatmap;
  heatmap.rows = layout.rows;
  heatmap.columns = layout.columns;
  // Cells of the grid that no metabolite fills keep this NaN.
  heatmap.values.assign(static_cast<std::size_t>(layout.rows) * layout.columns, std::nan(""));
  double low = INFINITY, high = -INFINITY;
  for (std::size_t i = 0; i < layout.cells.size(); ++i) {
    const ModelQuantity quantity{ModelQuantity::Kind::Concentration, layout.metabolites[i], -1, {}};
    // A steady state has no time of its own, so 0 is passed where ValueAtState wants one.
    const double value = ValueAtState(model, quantity, amounts.data(), 0);
    heatmap.values[layout.cells[i]] = value;
    // Values that are not finite are left out of the colour range. If none is finite, low stays
    // above high and the scale below becomes 0 to 1.
    if (std::isfinite(value)) low = std::min(low, value), high = std::max(high, value);
  }
  heatmap.low = low <= high ? low : 0;
  heatmap.high = low <= high ? high : 1;
  heatmap.title = fmt::format("{} at the steady state", command.heatmap);
  heatmap.scaleLabel = settings.concentrationUnit;
  return WriteOutput(command.heatmapOut,
                     [&](std::FILE* out) { return pictures::DrawHeatmap(heatmap, command.heatmapOut, out); });
}

// The steps --mca-steps names, each by its exact name.
std::optional<std::string> FindSteps(const Model& model, const std::vector<std::string>& names,
                                     std::vector<int32_t>& steps) {
  for (const std::string& name : names) {
    int32_t found = -1;
    // The loop ends at the first match. Steps keep the order of the names, and a name given twice
    // gives its step twice.
    for (int32_t s = 0; s < model.stepCount && found < 0; ++s) {
      if (model.steps[s].name == name) found = s;
    }
    if (found < 0) return fmt::format("--mca-steps: the model has no step '{}'", name);
    steps.push_back(found);
  }
  return std::nullopt;
}

// The stability and control analyses the report asks for: dense up to
// kDenseAnalysisLimit independent metabolites, sparse above it and for the
// control of chosen steps.
std::optional<std::string> Analyse(const Model& model, const SimulationSettings& file, double resolution,
                                   const SteadyStateOutcome& outcome, const std::vector<int32_t>& steps,
                                   SteadyReport& report) {
  const bool dense = model.independentCount <= kDenseAnalysisLimit;
  const bool scaled = file.ssMcaUnscaled == 0;
  // The dense linearisation is built only when something uses it. Control has no size check of its
  // own here: ChooseMca has already refused it or switched it off above the limit, and a caller
  // that skipped that step would start the dense analysis at any size.
  if ((report.stabilityAsked && dense) || report.controlAsked) {
    const LinearisedSystem linear = Linearise(model, outcome.amounts, file.derivationFactor);
    if (report.stabilityAsked && dense) report.stability = AnalyseStability(linear);
    if (report.controlAsked) report.control = AnalyseControl(linear, outcome.amounts, outcome.rates, scaled, resolution);
  }
  // Past this point the sparse form is needed, either for the stability of a model above the limit
  // or for named steps, which use it even in a small model.
  if ((!report.stabilityAsked || dense) && steps.empty()) return std::nullopt;
  const SparseLinearisation linear = LineariseSparse(model, outcome.amounts, file.derivationFactor);
  std::string error;
  // Declared before the solver that is given it, so that it is destroyed after the solver.
  ThreadPool pool(UsableThreads());
  std::unique_ptr<JacobianSolver> solver = SolverForJacobian(model, linear, pool, error);
  if (!solver) return "the stability and control analyses: " + error;
  if (report.stabilityAsked && !dense) {
    // Above the dense limit the stability report rests on ten requested eigenvalues near zero, not
    // on the full dense analysis.
    constexpr int32_t kEigenvaluesNearZero = 10;
    report.stability = EigenvaluesNearZero(linear, *solver, kEigenvaluesNearZero, error);
    if (!report.stability) return "the stability analysis: " + error;
  }
  for (const int32_t step : steps) {
    report.stepControl.push_back(
        ControlOfStep(linear, *solver, step, outcome.amounts, outcome.rates, scaled, resolution));
    // The entry is already in the report when its failure is seen. That does no harm, because the
    // message returned makes RunSteady stop before the report is printed.
    const StepControl& control = report.stepControl.back();
    if (!control.failure.empty()) {
      return fmt::format("the control of {}: {}", model.steps[control.step].name.view(), control.failure);
    }
  }
  return std::nullopt;
}

// The statistics over the units of the state found, as one state of
// plexa simulate --unit-stats.
bool WriteUnitStatistics(const Model& model, const SteadyStateOutcome& outcome, std::FILE* table) {
  ThreadPool pool(UsableThreads());
  UnitStatisticsOutput output(model, GroupUnits(model), table, false, pool);
  // UnitStatisticsOutput is driven as in a time course: it gets a schedule, then a header, one
  // record at time 0 and a finish.
  output.NameState("steady");
  const OutputSchedule state = OutputSchedule::Regular(0, 0, false);
  output.SetSchedule(state);
  // A model without steps is steady where it starts.
  const std::vector<double> amounts = outcome.amounts.empty() ? InitialState(model) : outcome.amounts;
  // The chain stops at the first call that fails, so no state is recorded after a failed header.
  return output.WriteHeader() && output.Record(0.0, amounts) && output.Finish();
}

// What the run needs of the command and the file, resolved before the
// search: a usage error otherwise.
struct SteadyPlan {
  SteadyStateSettings settings;
  // Resolved with --unit-stats too, although that table does not use them: the report is still
  // built with them, and a bad output item in the file remains a usage error.
  std::vector<ModelQuantity> columns;
  // Where the table goes; "-" is standard output.
  std::string path;
  // Stays empty unless a heatmap was asked for.
  HeatmapLayout layout;
};

std::optional<std::string> PlanSteadyRun(const SteadyCommand& command, const ModelDocument& document,
                                         SteadyPlan& plan) {
  const Model& model = document.model;
  // Each check runs only while no message has been set, so the first error is the one shown. On an
  // error the plan is only partly filled and must not be used.
  std::optional<std::string> usage = Settings(command, document.settings, plan.settings);
  if (!usage) usage = Columns(document, plan.columns);
  if (!usage) usage = TablePath(command, document, plan.path);
  if (!usage && !command.heatmap.empty()) usage = LayOutHeatmap(model, command.heatmap, plan.layout);
  if (!usage && !command.heatmap.empty()) usage = pictures::PictureNameError(command.heatmapOut);
  if (!usage && command.unitStatistics && GroupUnits(model).names.empty()) {
    usage = "--unit-stats: the model has no units (no metabolite named NAME_r,c or NAME_n, as a built grid or soup "
            "names them)";
  }
  return usage;
}

// Every output is checked before the search, which may take long.
std::optional<std::string> UnwritableOutput(const SteadyCommand& command, const std::string& path) {
  // "-" names no file, so there is no path to check. The heatmap's path is checked only if the
  // table's passed.
  std::optional<std::string> unwritable = path == "-" ? std::nullopt : CheckOutputPath(path);
  if (!unwritable && !command.heatmap.empty()) unwritable = CheckOutputPath(command.heatmapOut);
  return unwritable;
}

// Whether the full control analysis runs: asked for, or RepMCA=1 in the
// file, which a model too large for it leaves out with a note; an exit code
// when the command asked for it on such a model.
std::optional<int> ChooseMca(const SteadyCommand& command, const SimulationSettings& file, const Model& model,
                             StderrMessageSink& messages, bool& mca) {
  // Steps named with --mca-steps take the place of the file's RepMCA=1, but not of --mca: with
  // both options, the full analysis and the chosen steps are computed.
  mca = command.mca || (file.repMca != 0 && command.mcaSteps.empty());
  // A model exactly at the limit is still accepted, which matches the dense case in Analyse.
  if (!mca || model.independentCount <= kDenseAnalysisLimit) return std::nullopt;
  const std::string limit = fmt::format("the full control analysis takes models of up to {} independent "
                                        "metabolites, and this one has {}; --mca-steps names the steps whose "
                                        "control it computes at any size",
                                        kDenseAnalysisLimit, model.independentCount);
  // The same limit ends the command when the user asked for the analysis, but costs only a note
  // when the file did, so that a large model with RepMCA=1 still gets its steady state.
  if (command.mca) {
    messages.ShowError(limit);
    return kExitUsage;
  }
  messages.Show(Severity::Note, "RepMCA=1 is left out: " + limit);
  mca = false;
  return std::nullopt;
}

// The table, the report and the heatmap of a steady state found.
std::optional<std::string> WriteSteadyOutputs(const SteadyCommand& command, const ModelDocument& document,
                                              const SteadyPlan& plan, const SteadyStateOutcome& outcome,
                                              const SteadyReport& report, std::FILE* out) {
  const Model& model = document.model;
  const SimulationSettings& file = document.settings;
  const TableLayout tableLayout{file.ssSeparator, file.ssTitles != 0, file.ssQuotes != 0};
  // One writer for both destinations: it is called directly with the command's output stream for
  // "-", and otherwise handed to WriteOutput, which supplies the stream.
  const auto writeTable = [&](std::FILE* table) -> std::optional<std::string> {
    const bool written = command.unitStatistics ? WriteUnitStatistics(model, outcome, table)
                                                : WriteSteadyTable(report, tableLayout, file.ssColWidth, table);
    if (written) return std::nullopt;
    return fmt::format("cannot write {}: {}", plan.path, std::strerror(errno));
  };
  // The table goes first, so with "-" it precedes the report on the same stream. If it fails,
  // neither the report nor the heatmap is written.
  if (auto error = plan.path == "-" ? writeTable(out) : WriteOutput(plan.path, writeTable)) return error;
  if (command.json) {
    PrintSteadyJson(report, out);
  } else {
    PrintSteadyReport(report, out);
  }
  if (command.heatmap.empty()) return std::nullopt;
  // A model without steps is steady where it starts.
  const std::vector<double> state = outcome.amounts.empty() ? InitialState(model) : outcome.amounts;
  return SaveSteadyHeatmap(command, model, file, plan.layout, state);
}

}  // namespace

int RunSteady(const SteadyCommand& command, CommandContext& context) {
  StderrMessageSink& messages = context.messages;
  ModelDocument& document = DocumentKeptUntilExit(context.Models());
  if (!LoadDocument(document, command.model, messages)) return kExitFailed;
  const Model& model = document.model;
  const SimulationSettings& file = document.settings;
  SteadyPlan plan;
  if (auto usage = PlanSteadyRun(command, document, plan)) {
    messages.ShowError(*usage);
    return kExitUsage;
  }
  // An output that cannot be written is a failure, not a usage error, hence the different exit
  // code.
  if (auto unwritable = UnwritableOutput(command, plan.path)) {
    messages.ShowError(*unwritable);
    return kExitFailed;
  }
  // Either side can switch the stability analysis on; the command line has no way here to switch
  // off what the file asks for.
  const bool stability = command.stability || file.repStabilityAnalysis != 0;
  bool mca = false;
  if (auto exit = ChooseMca(command, file, model, messages, mca)) return *exit;
  std::vector<int32_t> mcaSteps;
  // Looked up before the search, so that a mistyped step name does not cost a long run.
  if (auto error = FindSteps(model, command.mcaSteps, mcaSteps)) {
    messages.ShowError(*error);
    return kExitUsage;
  }

  SteadyStateOutcome outcome = FindSteadyState(model, plan.settings);
  if (!outcome.status) {
    messages.ShowError(outcome.status.message());
    return kExitFailed;
  }
  // Empty amounts are the sign by which the writers fall back to InitialState. They are cleared
  // before the report is built, so that the report and the outcome agree.
  if (model.stepCount <= 0) outcome.amounts.clear();

  // The three empty results are for Analyse to fill in; the last two flags tell it which of the
  // analyses were asked for.
  SteadyReport report{model, outcome, plan.columns, {}, {}, {}, file.ssMcaUnscaled == 0, stability, mca};
  // An analysis that fails ends the command before any output, so the table is not written even
  // though a steady state was found.
  if (auto error = Analyse(model, file, plan.settings.resolution, outcome, mcaSteps, report)) {
    messages.ShowError(*error);
    return kExitFailed;
  }
  if (auto error = WriteSteadyOutputs(command, document, plan, outcome, report, context.out)) {
    messages.ShowError(*error);
    return kExitFailed;
  }
  return kExitSuccess;
}

}  // namespace plexa::cli
