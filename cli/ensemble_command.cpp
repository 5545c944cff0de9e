#include "cli/ensemble_command.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <mutex>

#include "cli/document_files.h"
#include "cli/exit_codes.h"
#include "cli/in_memory_build.h"
#include "cli/interrupt.h"
#include "cli/population_output.h"
#include "cli/population_runs.h"
#include "cli/realisation_summary.h"
#include "cli/shard_files.h"
#include "cli/stderr_message_sink.h"
#include "modelfile/model_document.h"
#include "modelfile/simulation_settings.h"
#include "simulation/usable_threads.h"

namespace plexa::cli {
namespace {

constexpr int64_t kLargestSeed = 2147483647;

std::optional<std::string> CheckEnsemble(const EnsembleCommand& command, int64_t& first, int64_t& last,
                                         Shard& shard) {
  if (auto error = ParseSeedRange(command.seeds, first, last)) return error;
  if (command.shard) {
    if (auto error = ParseShard(*command.shard, shard)) return error;
    if (command.summaryOut) return "--summary-out needs every realisation: with --shard, plexa merge writes it";
  }
  if (!SolverKind(command.run.solver)) return "--solver must be auto, direct or krylov";
  if (command.build.base == "-") return "an ensemble loads the base once per realisation: BASE cannot be standard input";
  if (command.keep) {
    struct stat status {};
    if (::stat(command.keep->c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      return fmt::format("--keep {}: no such folder", *command.keep);
    }
  }
  return std::nullopt;
}

// The run of every realisation, each on one thread.
std::variant<RunRequest, std::string> Request(const EnsembleCommand& command, const SimulationSettings& settings) {
  std::variant<RunRequest, std::string> request =
      command.steady ? ResolveSteadyState(command.run, settings) : ResolveTimeCourse(command.run, settings);
  if (auto* resolved = std::get_if<RunRequest>(&request)) {
    resolved->integration.threads = 1;
    resolved->steadyState.integration.threads = 1;
  }
  return request;
}

// The realisations' failures on standard error, in seed order.
void ShowFailures(std::vector<std::pair<int64_t, std::string>> failures, StderrMessageSink& messages) {
  std::sort(failures.begin(), failures.end());
  for (const auto& [seed, failure] : failures) messages.ShowError(fmt::format("realisation {}: {}", seed, failure));
}

}  // namespace

std::optional<std::string> ParseSeedRange(const std::string& text, int64_t& first, int64_t& last) {
  const std::string expected = fmt::format("--seeds '{}' must be A..B, 0 <= A <= B <= {}", text, kLargestSeed);
  const std::size_t dots = text.find("..");
  if (dots == std::string::npos) return expected;
  const auto number = [](std::string_view part, int64_t& value) {
    const auto [stop, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    return error == std::errc() && stop == part.data() + part.size();
  };
  const std::string_view view(text);
  if (!number(view.substr(0, dots), first) || !number(view.substr(dots + 2), last)) return expected;
  if (first < 0 || first > last || last > kLargestSeed) return expected;
  return std::nullopt;
}

int RunEnsemble(const EnsembleCommand& command, StderrMessageSink& messages) {
  int64_t firstSeed = 0, lastSeed = 0;
  Shard shard;
  if (auto usage = CheckEnsemble(command, firstSeed, lastSeed, shard)) {
    messages.ShowError(*usage);
    return kExitUsage;
  }
  // The base's settings are every realisation's.
  ModelDocument& base = DocumentKeptUntilExit();
  if (!LoadDocument(base, command.build.base, messages, command.build.baseFormat)) return kExitFailed;
  const std::variant<RunRequest, std::string> resolved = Request(command, base.settings);
  if (const auto* usage = std::get_if<std::string>(&resolved)) {
    messages.ShowError(*usage);
    return kExitUsage;
  }
  const RunRequest& request = std::get<RunRequest>(resolved);
  RecordChoice choice;
  choice.unitStatistics = true;
  choice.fluxes = command.fluxes;
  const InMemoryBuild build(command.build);
  std::mutex buildMutex;
  const int64_t total = lastSeed - firstSeed + 1;
  const auto [begin, end] = ShardSlice(shard, total);
  TableStream table(command.output);
  if (!table.Open(messages)) return kExitFailed;
  const std::string header = "seed\t" + RecordHeader(choice, command.steady, {}) + '\n';
  table.Write(command.shard ? ShardLine("ensemble", command.seeds, shard, total) + header : header);
  RealisationSummary summary(!command.steady);
  std::optional<std::string> summaryError;
  std::mutex failureMutex;
  std::vector<std::pair<int64_t, std::string>> failures;
  std::atomic<bool> refused{false};
  const auto realisation = [&, begin = begin](int64_t j) -> std::string {
    const auto seed = static_cast<uint32_t>(firstSeed + begin + j);
    std::string failure = InterruptRequested() ? "interrupted" : "";
    std::string rows;
    if (failure.empty()) {
      ModelDocument document;
      std::unique_lock lock(buildMutex);
      // Loading and building touch the process's shared tables.
      const std::string keep = command.keep ? fmt::format("{}/seed-{}.zym", *command.keep, seed) : std::string();
      if (build.Build(seed, {}, document, messages, failure, keep)) {
        lock.unlock();
        rows = RunRows(document.model, document.tasks, request, choice, fmt::format("{}\t", seed), failure);
      } else {
        if (!failure.empty()) refused = true;
        if (failure.empty()) failure = "the build failed";
      }
    }
    if (!failure.empty()) {
      const std::lock_guard lock(failureMutex);
      failures.emplace_back(seed, std::move(failure));
    }
    return rows;
  };
  const auto consume = [&](int64_t, const std::string& rows) {
    table.Write(rows);
    if (command.summaryOut && !summaryError) summaryError = summary.Add(rows);
  };
  CatchInterrupt();
  RunJobsInOrder(end - begin, command.run.threads > 0 ? command.run.threads : UsableThreads(), realisation, consume);
  const bool failed = !failures.empty();
  ShowFailures(std::move(failures), messages);
  if (refused) return kExitUsage;
  if (!table.Commit(messages)) return kExitFailed;
  if (command.summaryOut) {
    if (summaryError) {
      messages.ShowError(*summaryError);
      return kExitFailed;
    }
    if (!WriteTable(*command.summaryOut, summary.Text(), messages)) return kExitFailed;
  }
  return failed ? kExitFailed : kExitSuccess;
}

int RunMerge(const MergeCommand& command, StderrMessageSink& messages) {
  std::variant<MergedShards, std::string> merged = MergeShards(command.shards);
  if (const auto* error = std::get_if<std::string>(&merged)) {
    messages.ShowError(*error);
    return kExitFailed;
  }
  const MergedShards& shards = std::get<MergedShards>(merged);
  if (command.summaryOut && shards.kind != "ensemble") {
    messages.ShowError(fmt::format("--summary-out is the statistics over an ensemble's realisations; these are "
                                   "shards of a {}",
                                   shards.kind));
    return kExitUsage;
  }
  if (!WriteTable(command.output, shards.table, messages)) return kExitFailed;
  if (!command.summaryOut) return kExitSuccess;
  std::string summary;
  if (auto error = SummariseRealisations(shards.table, summary)) {
    messages.ShowError(*error);
    return kExitFailed;
  }
  return WriteTable(*command.summaryOut, summary, messages) ? kExitSuccess : kExitFailed;
}

}  // namespace plexa::cli
