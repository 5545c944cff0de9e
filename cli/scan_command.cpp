/*
 * Runs a model once per point of a grid and writes all rows as one table. RunScan checks the
 * options, loads the document, plans the grid and the run, works out the header from the first
 * point's model, and only then opens the output and starts the jobs. PointRunner does one point,
 * either on a copy of the loaded model or on a model rebuilt from the base. A point that fails
 * does not stop the others: its failure is kept, shown after the run and turned into the exit
 * code.
 */
#include "cli/scan_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>

#include "cli/command_context.h"
#include "cli/document_files.h"
#include "cli/exit_codes.h"
#include "cli/in_memory_build.h"
#include "cli/interrupt.h"
#include "cli/population_output.h"
#include "cli/scan_band.h"
#include "cli/scan_plan.h"
#include "cli/shard_files.h"
#include "cli/stderr_message_sink.h"
#include "model/model.h"
#include "modelfile/model_document.h"
#include "simulation/usable_threads.h"

namespace plexa::cli {
namespace {


// Each value is followed by a tab, so a recorded row can be put straight after the prefix. The
// order is that of the axes, as in Header.
std::string PointPrefix(int64_t point, const std::vector<double>& values) {
  std::string prefix = fmt::format("{}\t", point);
  for (const double value : values) prefix += TableNumber(value) + '\t';
  return prefix;
}

// Runs the points of the shard; each point's rows, or its failure.
class PointRunner {
 public:
  // Holds references to the command, document, plan and request, so all of them must outlive the
  // runner and stay unchanged while points run.
  PointRunner(const ScanCommand& command, const ModelDocument& document, const ScanPlan& plan,
              const RunRequest& request, const ModelContext& models, StderrMessageSink& messages)
      : command_(command), document_(document), plan_(plan), request_(request), models_(models),
        messages_(messages), build_(command.build) {}

  // The model of the scan's first point, rebuilt, for the table's header;
  // false with the message when the build refuses.
  bool BuildFirst(ModelDocument& first, std::string& usage) {
    // Takes no lock, so it must be called before the jobs start.
    return build_.Build(std::nullopt, BaseValues(plan_, plan_.grid.Values(0)), first, messages_, usage);
  }

  // Called from several threads at once. Points that start after an interrupt fail here at once,
  // so the remaining jobs end quickly.
  Status Run(int64_t point, std::string& rows) {
    const std::vector<double> values = plan_.grid.Values(point);
    if (InterruptRequested()) return Status::Failure("interrupted");
    if (!command_.rebuild) {
      // Every point changes its own copy; setting the values on the shared document would mix up
      // points running at the same time.
      Model model = document_.model;
      SetQuantities(model, plan_, values);
      return RunRows(model, document_.tasks, request_, command_.record, PointPrefix(point, values), rows);
    }
    ModelDocument document(models_);
    {
      // Loading and building touch the process's shared tables.
      const std::lock_guard lock(buildMutex_);
      std::string usage;
      if (!build_.Build(std::nullopt, BaseValues(plan_, values), document, messages_, usage)) {
        return Status::Failure(usage.empty() ? "the build failed" : usage);
      }
    }
    // Outside the lock: the document belongs to this call, and holding the mutex would make the
    // points run one after another.
    return RunRows(document.model, document.tasks, request_, command_.record, PointPrefix(point, values), rows);
  }

 private:
  const ScanCommand& command_;
  const ModelDocument& document_;
  const ScanPlan& plan_;
  const RunRequest& request_;
  const ModelContext models_;
  StderrMessageSink& messages_;
  InMemoryBuild build_;
  std::mutex buildMutex_;
};

std::string Header(const ScanPlan& plan, const ScanCommand& command, const std::vector<ModelQuantity>& quantities) {
  std::string header = "point";
  for (const ScanAxis& axis : plan.grid.Axes()) header += '\t' + axis.label;
  const std::string recorded = RecordHeader(command.record, command.steady, quantities);
  return header + (recorded.empty() ? "" : "\t") + recorded + '\n';
}

// What can be checked before the model is loaded.
std::optional<std::string> CheckOptions(const ScanCommand& command, Shard& shard) {
  if (!SolverKind(command.run.solver)) return "--solver must be auto, direct or krylov";
  if (command.shard) {
    if (auto error = ParseShard(*command.shard, shard)) return error;
  }
  // Standard input can be read only once, while a rebuild loads the base again for each point.
  if (command.rebuild && command.model == "-") {
    return "--build loads the base once per point: MODEL cannot be standard input";
  }
  return std::nullopt;
}

// The plan and the run of every point, before any point runs.
std::optional<std::string> PlanRuns(const ScanCommand& command, const ModelDocument& document, ScanPlan& plan,
                                    std::variant<RunRequest, std::string>& request) {
  // The plan comes first because BandRefusal counts its axes. When this function returns no
  // message, request is sure to hold a RunRequest, which RunScan's std::get relies on.
  if (auto error = PlanScan(command, document, plan)) return error;
  request = ResolvePointRun(command.run, command.steady, document.settings);
  if (const auto* error = std::get_if<std::string>(&request)) return *error;
  return BandRefusal(command, plan);
}

// The points' failures on standard error, in point order.
void ShowFailures(const ScanPlan& plan, std::vector<std::pair<int64_t, Status>> failures,
                  StderrMessageSink& messages) {
  // Failures arrive in the order the threads finish, which differs from run to run; sorting makes
  // the output repeatable.
  std::sort(failures.begin(), failures.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [point, failure] : failures) {
    messages.ShowError(PointName(plan, point, plan.grid.Values(point)) + ": " + failure.message());
  }
}

}  // namespace

int RunScan(const ScanCommand& command, CommandContext& context) {
  StderrMessageSink& messages = context.messages;
  Shard shard;
  if (auto usage = CheckOptions(command, shard)) {
    messages.ShowError(*usage);
    return kExitUsage;
  }
  ModelDocument& document = DocumentKeptUntilExit(context.Models());
  if (!LoadDocument(document, command.model, messages, command.build.baseFormat)) return kExitFailed;
  ScanPlan plan;
  std::variant<RunRequest, std::string> resolved;
  if (auto usage = PlanRuns(command, document, plan, resolved)) {
    messages.ShowError(*usage);
    return kExitUsage;
  }
  PointRunner runner(command, document, plan, std::get<RunRequest>(resolved), context.Models(), messages);
  // The table's header names what the first point's model records.
  ModelDocument& first = command.rebuild ? DocumentKeptUntilExit(context.Models()) : document;
  std::string usage;
  // A refusal with a usage text goes on to the usage exit below; one without text ends here as an
  // ordinary failure.
  if (command.rebuild && !runner.BuildFirst(first, usage) && usage.empty()) return kExitFailed;
  std::vector<ModelQuantity> quantities;
  if (usage.empty()) {
    // No message becomes an empty string, so one test below covers both this and the build's
    // refusal.
    usage = RecordedQuantities(first.model, first.tasks, command.record, command.steady, quantities).value_or("");
  }
  if (!usage.empty()) {
    messages.ShowError(usage);
    return kExitUsage;
  }
  const int64_t total = plan.grid.PointCount();
  // A shard takes a part of the grid but keeps the grid's own point numbers, and the header still
  // comes from point 0, whichever points the shard holds.
  const auto [begin, end] = ShardSlice(shard, total);
  TableStream table(command.output);
  if (!table.Open(messages)) return kExitFailed;
  table.Write((command.shard ? ShardLine("scan", RunName(plan), shard, total) : std::string()) +
              Header(plan, command, quantities));
  ScanBand band(command);
  std::mutex failureMutex;
  std::vector<std::pair<int64_t, Status>> failures;
  // Jobs count from 0: with begin at 10, job 3 is point 13. The init-capture makes begin a plain
  // variable of the lambda, as it is a structured binding outside.
  const auto point = [&, begin = begin](int64_t j) {
    std::string rows;
    if (Status ran = runner.Run(begin + j, rows); !ran) {
      const std::lock_guard lock(failureMutex);
      failures.emplace_back(begin + j, std::move(ran));
    }
    return rows;
  };
  // Takes no lock around the table and the band, so two calls must never overlap.
  const auto consume = [&](int64_t, const std::string& rows) {
    table.Write(rows);
    if (!command.band.empty()) band.Add(rows);
  };
  CatchInterrupt();
  RunJobsInOrder(end - begin, command.run.threads > 0 ? command.run.threads : UsableThreads(), point, consume);
  // Taken before the failures are moved away, since the exit code needs it at the end.
  const bool failed = !failures.empty();
  ShowFailures(plan, std::move(failures), messages);
  // The table is committed even when points failed, so the finished ones are kept; the band is
  // drawn only after that, and a failed picture does not cost the table.
  if (!table.Commit(messages)) return kExitFailed;
  if (!command.band.empty()) {
    if (auto error = band.Save(command, plan, document.settings.concentrationUnit)) {
      messages.ShowError(*error);
      return kExitFailed;
    }
  }
  return failed ? kExitFailed : kExitSuccess;
}

}  // namespace plexa::cli

