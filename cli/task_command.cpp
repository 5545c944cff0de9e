/*
 * Runs a model file's fitting or optimisation task from the command line. RunFit and RunOptimise
 * both use PrepareTask, which loads the document, puts the command's options over the file's
 * settings and opens the plug-in, all into a TaskSetup. That setup has to live until the task has
 * run, because its options point at the plug-in it owns. After the run come ReportProblems, the
 * printed result and SaveResult, in that order, so a run with errors prints no result and saves no
 * model.
 */
#include "cli/task_command.h"

#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "cli/command_context.h"
#include "cli/document_files.h"
#include "cli/exit_codes.h"
#include "cli/fit_outputs.h"
#include "cli/output_file.h"
#include "cli/stderr_message_sink.h"
#include "cli/task_report.h"
#include "fitting/fit_task.h"
#include "fitting/optimise_task.h"
#include "fitting/plugin_library.h"
#include "fitting/steady_state_settings.h"
#include "modelfile/model_document.h"

namespace plexa::cli {
namespace {

// Bounds the INDEX of --method-parameter, so the highest one accepted is 4. The list copied from
// the file has to hold at least this many values.
constexpr std::size_t kMethodParameterCount = 5;

// readlink adds no terminating zero, so the length it returns sets the end of the path. The last
// slash is kept: /opt/bin/plexa gives /opt/bin/. The result is empty when the link cannot be read,
// as on a system without /proc.
std::string ProgramFolder() {
  std::array<char, PATH_MAX> program{};
  const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size() - 1);
  if (length <= 0) return {};
  const std::string path(program.data(), static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

// The method parameters: the file's five, then each "INDEX=VALUE" of the
// command line in their place; a message for one that does not parse.
std::optional<std::string> MethodParameters(const TaskCommand& command, const TaskSections& tasks,
                                            std::vector<double>& parameters) {
  parameters.assign(tasks.methodParameters.begin(), tasks.methodParameters.end());
  // For "3=0.5" the index is read up to the '=' at position 1, and parameters[3] becomes 0.5. A
  // later text with the same index replaces an earlier one.
  for (const std::string& text : command.methodParameters) {
    const std::size_t equals = text.find('=');
    unsigned index = 0;
    double value = 0;
    const char* end = text.data() + text.size();
    const bool indexRead = equals != std::string::npos &&
                           std::from_chars(text.data(), text.data() + equals, index).ptr == text.data() + equals;
    const auto parsed = indexRead ? std::from_chars(text.data() + equals + 1, end, value) : std::from_chars_result{};
    // from_chars accepts "inf" and "nan", so isfinite has to reject them; the comparison with end
    // rejects trailing text, as in "3=0.5x".
    if (!indexRead || parsed.ptr != end || parsed.ec != std::errc() || index >= kMethodParameterCount ||
        !std::isfinite(value)) {
      return fmt::format("--method-parameter takes INDEX=VALUE, INDEX 0 to {} and VALUE a finite number, not '{}'",
                         kMethodParameterCount - 1, text);
    }
    parameters[index] = value;
  }
  return std::nullopt;
}

// The plug-in the command or the task names; nullptr after a message.
std::unique_ptr<PluginLibrary> LoadPlugin(const TaskCommand& command, const std::string& taskMethod,
                                          StderrMessageSink& messages) {
  // --plugin is taken as it is and skips both the method name and the folder search. Without it,
  // --method goes before the task's own method.
  std::string path;
  if (command.plugin) {
    path = *command.plugin;
  } else {
    const std::string method = command.method.value_or(taskMethod);
    const std::string file = PluginFileForMethod(method);
    if (file.empty()) {
      messages.ShowError(fmt::format("the method '{}' is none of Levenberg-Marquardt (dampfit), Steepest descent "
                                     "(steepest), Hooke and Jeeves (patwalk) and Random search (dicefit); name one "
                                     "with --method, or a plug-in with --plugin",
                                     method));
      return nullptr;
    }
    path = FindPlugin(file, PluginFolders());
    if (path.empty()) {
      messages.ShowError(fmt::format("the plug-in {} of the method '{}' is in none of the plug-in folders (set "
                                     "PLEXA_PLUGIN_PATH, or name the file with --plugin)",
                                     file, method));
      return nullptr;
    }
  }
  auto opened = PluginLibrary::Open(path);
  if (auto* message = std::get_if<std::string>(&opened)) {
    messages.ShowError(*message);
    return nullptr;
  }
  return std::get<std::unique_ptr<PluginLibrary>>(std::move(opened));
}

// What both tasks share: the document, the plug-in and the run's options.
struct TaskSetup {
  ModelDocument* document = nullptr;
  std::unique_ptr<PluginLibrary> plugin;
  // Holds a bare pointer to the library in plugin. Members are destroyed in reverse order, so
  // options, declared after plugin, goes first.
  TaskRunOptions options;
};

// Fills setup and returns nullopt when the run can start. Otherwise it has shown the reason and
// returns the exit code, with which the caller ends.
std::optional<int> PrepareTask(const TaskCommand& command, bool fit, CommandContext& context, TaskSetup& setup) {
  StderrMessageSink& messages = context.messages;
  // A run may take long: a file it cannot write is named before it.
  if (command.output && *command.output != "-") {
    if (auto error = CheckOutputPath(*command.output)) {
      messages.ShowError(*error);
      return kExitFailed;
    }
  }
  setup.document = &DocumentKeptUntilExit(context.Models());
  ModelDocument& document = *setup.document;
  if (!LoadDocument(document, command.model, messages)) return kExitFailed;
  const TaskSections& tasks = document.tasks;
  if (auto error = MethodParameters(command, tasks, setup.options.methodParameters)) {
    messages.ShowError(*error);
    return kExitUsage;
  }
  IntegrationSettings& integration = setup.options.integration;
  integration.relativeTolerance = command.relativeTolerance.value_or(document.settings.relativeTolerance);
  integration.absoluteTolerance = command.absoluteTolerance.value_or(document.settings.absoluteTolerance);
  // As in plexa simulate: --atol is the tolerance of every amount, the
  // file's value is scaled to the model.
  integration.scaleAbsoluteTolerance = !command.absoluteTolerance;
  integration.maxOrder = document.settings.bdfMaxOrder;
  // Written as !(x >= 0) so that NaN fails too, which x < 0 would let through. One tolerance may
  // be 0: 1e-6 with 0 passes, 0 with 0 does not.
  if (!(integration.relativeTolerance >= 0) || !(integration.absoluteTolerance >= 0) ||
      integration.relativeTolerance + integration.absoluteTolerance == 0) {
    messages.ShowError("the tolerances must be 0 or more, and not both 0 (--rtol, --atol)");
    return kExitUsage;
  }
  SteadyStateSettings& steady = setup.options.steadyState;
  if (auto error = SteadySettingsFromFile(document.settings, steady)) {
    messages.ShowError(*error);
    return kExitFailed;
  }
  // This is a copy, so it has to come after the tolerances and the order are set; a later change
  // to integration would not reach it.
  steady.integration = integration;
  setup.plugin = LoadPlugin(command, fit ? tasks.fitMethod : tasks.optMethod, messages);
  if (!setup.plugin) return kExitFailed;
  setup.options.plugin = setup.plugin.get();
  if (command.showProgress) {
    // The carriage return rewrites one line in place, and the trailing blanks cover the rest of a
    // slightly longer earlier text. err is captured by value, so the callback does not hold on to
    // context.
    setup.options.progress = [err = context.err](int64_t evaluations, double objective) {
      fmt::print(err, "\revaluation {}: objective {:.10g}   ", evaluations, objective);
    };
  }
  return std::nullopt;
}

// Ends a run: its notes, or its errors (every one) and the exit code.
bool ReportProblems(const TaskResult& result, CommandContext& context, bool progressShown) {
  StderrMessageSink& messages = context.messages;
  // Ends the progress line, which has no newline of its own; otherwise the first message would
  // follow on it.
  if (progressShown) fmt::print(context.err, "\n");
  for (const std::string& note : result.notes) messages.Show(Severity::Note, note);
  for (const std::string& error : result.errors) messages.ShowError(error);
  return result.errors.empty();
}

// The model with the result's values, where the command or SetModel asks.
int SaveResult(const TaskCommand& command, bool setModel, ModelDocument& document, StderrMessageSink& messages) {
  // --output goes before SetModel. With neither, the path is empty and nothing is written. With
  // SetModel alone the model file itself is overwritten, and the note below says so, as the user
  // named no output.
  const std::string path = command.output.value_or(setModel ? command.model : std::string());
  if (path.empty()) return kExitSuccess;
  if (!SaveDocument(document, path, messages)) return kExitFailed;
  if (!command.output) messages.Show(Severity::Note, fmt::format("wrote the result into {} (SetModel=1)", path));
  return kExitSuccess;
}

}  // namespace

std::vector<std::string> PluginFolders() {
  std::vector<std::string> folders;
  if (const char* list = std::getenv("PLEXA_PLUGIN_PATH"); list != nullptr) {
    std::string_view rest(list);
    while (!rest.empty()) {
      // Empty entries are dropped: "/a::/b:" gives /a and /b. With no further colon, substr takes
      // the whole rest and the loop ends.
      const std::size_t colon = rest.find(':');
      if (colon != 0) folders.emplace_back(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  if (const std::string program = ProgramFolder(); !program.empty()) {
    folders.push_back(program + "../lib/plexa/");
    folders.push_back(program + "../lib/");
  }
  return folders;
}

int RunFit(const TaskCommand& command, CommandContext& context) {
  StderrMessageSink& messages = context.messages;
  std::FILE* out = context.out;
  if (auto error = CheckFitOutputs(command.plotOut, command.residualsOut)) {
    messages.ShowError(*error);
    return kExitFailed;
  }
  TaskSetup setup;
  if (auto exit = PrepareTask(command, true, context, setup)) return *exit;
  ModelDocument& document = *setup.document;
  const FitResult result = RunFitTask(document, setup.options);
  if (!ReportProblems(result, context, command.showProgress)) return kExitFailed;
  if (command.json) {
    PrintFitJson(result, out);
  } else {
    PrintFit(result, out);
  }
  // A failed plot or residual file does not stop the steps after it: the model is still saved
  // where asked, and status keeps the failure for the exit code.
  int status = kExitSuccess;
  if (command.plotOut) {
    if (auto error = SaveFitPlot(result, *command.plotOut)) {
      messages.ShowError(*error);
      status = kExitFailed;
    }
  }
  if (command.residualsOut) {
    if (auto error = SaveResidualTable(result, *command.residualsOut)) {
      messages.ShowError(*error);
      status = kExitFailed;
    }
  }
  const int saved = SaveResult(command, document.tasks.fitSetModel, document, messages);
  return status != kExitSuccess ? status : saved;
}

int RunOptimise(const TaskCommand& command, CommandContext& context) {
  StderrMessageSink& messages = context.messages;
  std::FILE* out = context.out;
  TaskSetup setup;
  if (auto exit = PrepareTask(command, false, context, setup)) return *exit;
  ModelDocument& document = *setup.document;
  const double endTime = command.endTime.value_or(document.settings.endTime);
  // Comes after PrepareTask, since the default is read from the loaded document. !(endTime > 0)
  // also refuses NaN, and isfinite an infinite end.
  if (!(endTime > 0) || !std::isfinite(endTime)) {
    messages.ShowError(fmt::format("the end time must be above 0, not {} (--end or EndTime)", endTime));
    return kExitUsage;
  }
  const TaskResult result = RunOptimisationTask(document, setup.options, endTime);
  if (!ReportProblems(result, context, command.showProgress)) return kExitFailed;
  if (command.json) {
    PrintOptimisationJson(result, out);
  } else {
    PrintOptimisation(result, out);
  }
  return SaveResult(command, document.tasks.optSetModel, document, messages);
}

}  // namespace plexa::cli
