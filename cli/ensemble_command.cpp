/*
 * Runs a model once per seed on several threads and gathers the rows into one table, or joins the
 * tables of a sharded run. RunEnsemble checks the options, loads the base once for its settings,
 * then gives RunJobsInOrder a job that calls RealisationRunner and a consumer that feeds the table
 * and the summary. The jobs share one build lock and one list of failures, which is read once they
 * have all ended. RunMerge sends rows copied from shards through the same kind of table and
 * summary.
 */
#include "cli/ensemble_command.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <mutex>

#include "cli/command_context.h"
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

// The limit is 2^31 - 1, so a seed fits the uint32_t it is cast to in RunEnsemble, and the count
// of seeds, at most 2147483648, fits int64_t.
constexpr int64_t kLargestSeed = 2147483647;

// Returns the message for the first option refused, or nothing. first and last are filled from the
// seed range, while shard is touched only when --shard is given and otherwise keeps the caller's
// default.
std::optional<std::string> CheckEnsemble(const EnsembleCommand& command, int64_t& first, int64_t& last,
                                         Shard& shard) {
  if (auto error = ParseSeedRange(command.seeds, first, last)) return error;
  if (command.shard) {
    if (auto error = ParseShard(*command.shard, shard)) return error;
    if (command.summaryOut) return "--summary-out needs every realisation: with --shard, plexa merge writes it";
  }
  if (!SolverKind(command.run.solver)) return "--solver must be auto, direct or krylov";
  // Standard input can be read only once, and RunEnsemble already loads the base for its settings
  // before any realisation loads it again.
  if (command.build.base == "-") return "an ensemble loads the base once per realisation: BASE cannot be standard input";
  if (command.keep) {
    struct stat status {};
    // Testing the folder here makes a missing one a single usage error before any work, not a
    // failed write for every seed. stat follows links, so a link to a folder is accepted.
    if (::stat(command.keep->c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      return fmt::format("--keep {}: no such folder", *command.keep);
    }
  }
  return std::nullopt;
}

// The realisations' failures on standard error, in seed order.
void ShowFailures(std::vector<std::pair<int64_t, Status>> failures, StderrMessageSink& messages) {
  // Threads append failures in the order they happen, so sorting by seed makes the output
  // independent of timing.
  std::sort(failures.begin(), failures.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [seed, failure] : failures) {
    messages.ShowError(fmt::format("realisation {}: {}", seed, failure.message()));
  }
}

}  // namespace

// "3..10" splits at index 1 into "3" and "10". When a message is returned, first and last may
// already have been overwritten and must not be used.
std::optional<std::string> ParseSeedRange(const std::string& text, int64_t& first, int64_t& last) {
  const std::string expected = fmt::format("--seeds '{}' must be A..B, 0 <= A <= B <= {}", text, kLargestSeed);
  const std::size_t dots = text.find("..");
  if (dots == std::string::npos) return expected;
  // from_chars skips no spaces and reports overflow, and stop must reach the end, so "", " 5" and
  // "5x" are refused. It does accept a minus sign, which is why the range test below looks for
  // first < 0.
  const auto number = [](std::string_view part, int64_t& value) {
    const auto [stop, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    return error == std::errc() && stop == part.data() + part.size();
  };
  const std::string_view view(text);
  if (!number(view.substr(0, dots), first) || !number(view.substr(dots + 2), last)) return expected;
  if (first < 0 || first > last || last > kLargestSeed) return expected;
  return std::nullopt;
}

namespace {

// Builds and runs one realisation per call, on any thread, keeping the
// failures.
class RealisationRunner {
 public:
  // The command, the request and the messages are held by reference and must outlive the runner.
  // In RunEnsemble the request lives inside the variant resolved, which is declared before the
  // runner.
  RealisationRunner(const EnsembleCommand& command, const RunRequest& request, const ModelContext& models,
                    StderrMessageSink& messages)
      : command_(command), request_(request), models_(models), messages_(messages), build_(command.build) {
    choice_.unitStatistics = true;
    choice_.fluxes = command.fluxes;
  }

  const RecordChoice& Choice() const { return choice_; }

  // The interrupt is tested before each build, so after one the remaining seeds are recorded as
  // failures without being built. A seed stopped there, or whose build failed, returns an empty
  // string.
  std::string Run(uint32_t seed) {
    std::string rows;
    Status ran = InterruptRequested() ? Status::Failure("interrupted") : BuildAndRun(seed, rows);
    if (!ran) {
      const std::lock_guard lock(failureMutex_);
      failures_.emplace_back(seed, std::move(ran));
    }
    return rows;
  }

  // Whether a build was refused for its options: a usage error.
  bool Refused() const { return refused_; }
  // Takes no lock and empties the list, so it is to be called once, after the jobs have ended.
  std::vector<std::pair<int64_t, Status>> TakeFailures() { return std::move(failures_); }

 private:
  Status BuildAndRun(uint32_t seed, std::string& rows) {
    ModelDocument document(models_);
    {
      // Loading and building touch the process's shared tables.
      const std::lock_guard lock(buildMutex_);
      // With keep "out" and seed 7 this gives "out/seed-7.zym"; an empty name tells Build to write
      // no file.
      const std::string keep = command_.keep ? fmt::format("{}/seed-{}.zym", *command_.keep, seed) : std::string();
      std::string usage;
      if (!build_.Build(seed, {}, document, messages_, usage, keep)) {
        // Build leaves usage empty when a file could not be loaded or written, and fills it when a
        // request was refused. That difference later decides between exit codes 1 and 2.
        if (!usage.empty()) refused_ = true;
        return Status::Failure(usage.empty() ? "the build failed" : usage);
      }
    }
    // The build lock is released by now, so builds take turns but runs overlap, each on its own
    // document. The prefix fills the "seed" column that RunEnsemble puts in front of the header.
    return RunRows(document.model, document.tasks, request_, choice_, fmt::format("{}\t", seed), rows);
  }

  const EnsembleCommand& command_;
  const RunRequest& request_;
  const ModelContext models_;
  StderrMessageSink& messages_;
  const InMemoryBuild build_;
  RecordChoice choice_;
  std::mutex buildMutex_;
  std::mutex failureMutex_;
  std::vector<std::pair<int64_t, Status>> failures_;
  std::atomic<bool> refused_{false};
};

// The statistics over the realisations, after the table.
bool WriteSummary(const EnsembleCommand& command, const std::optional<std::string>& error,
                  const RealisationSummary& summary, StderrMessageSink& messages) {
  if (!command.summaryOut) return true;
  // The error is the first one that summary.Add returned; the summary is then incomplete and is
  // not written.
  if (error) {
    messages.ShowError(*error);
    return false;
  }
  return WriteTable(*command.summaryOut, summary.Text(), messages);
}

}  // namespace

int RunEnsemble(const EnsembleCommand& command, CommandContext& context) {
  StderrMessageSink& messages = context.messages;
  int64_t firstSeed = 0, lastSeed = 0;
  Shard shard;
  if (auto usage = CheckEnsemble(command, firstSeed, lastSeed, shard)) {
    messages.ShowError(*usage);
    return kExitUsage;
  }
  // The base's settings are every realisation's.
  ModelDocument& base = DocumentKeptUntilExit(context.Models());
  if (!LoadDocument(base, command.build.base, messages, command.build.baseFormat)) return kExitFailed;
  const std::variant<RunRequest, std::string> resolved = ResolvePointRun(command.run, command.steady, base.settings);
  if (const auto* usage = std::get_if<std::string>(&resolved)) {
    messages.ShowError(*usage);
    return kExitUsage;
  }
  RealisationRunner runner(command, std::get<RunRequest>(resolved), context.Models(), messages);
  // Both ends count, so 11..20 is 10 seeds. begin and end are offsets from firstSeed with end left
  // out: a slice from 5 to 10 runs jobs 0 to 4 as seeds 16 to 20.
  const int64_t total = lastSeed - firstSeed + 1;
  const auto [begin, end] = ShardSlice(shard, total);
  TableStream table(command.output);
  if (!table.Open(messages)) return kExitFailed;
  const std::string header = "seed\t" + RecordHeader(runner.Choice(), command.steady, {}) + '\n';
  // The shard line carries the total of the whole range, not the size of this slice.
  table.Write(command.shard ? ShardLine("ensemble", command.seeds, shard, total) + header : header);
  RealisationSummary summary(!command.steady);
  std::optional<std::string> summaryError;
  // Takes no lock, so it relies on being called for one job at a time. After a summary error the
  // rows still reach the table, but the summary gets no more.
  const auto consume = [&](int64_t, const std::string& rows) {
    table.Write(rows);
    if (command.summaryOut && !summaryError) summaryError = summary.Add(rows);
  };
  CatchInterrupt();
  RunJobsInOrder(
      end - begin, command.run.threads > 0 ? command.run.threads : UsableThreads(),
      [&, first = firstSeed + begin](int64_t j) { return runner.Run(static_cast<uint32_t>(first + j)); }, consume);
  std::vector<std::pair<int64_t, Status>> failures = runner.TakeFailures();
  const bool failed = !failures.empty();
  ShowFailures(std::move(failures), messages);
  // A refused build returns before Commit. Other failures go on to commit the table with the
  // remaining rows and then return kExitFailed.
  if (runner.Refused()) return kExitUsage;
  if (!table.Commit(messages) || !WriteSummary(command, summaryError, summary, messages)) return kExitFailed;
  return failed ? kExitFailed : kExitSuccess;
}

int RunMerge(const MergeCommand& command, CommandContext& context) {
  StderrMessageSink& messages = context.messages;
  std::variant<ShardSet, std::string> read = ReadShardSet(command.shards);
  if (const auto* error = std::get_if<std::string>(&read)) {
    messages.ShowError(*error);
    return kExitFailed;
  }
  const ShardSet& shards = std::get<ShardSet>(read);
  if (command.summaryOut && shards.kind != "ensemble") {
    messages.ShowError(fmt::format("--summary-out is the statistics over an ensemble's realisations; these are "
                                   "shards of a {}",
                                   shards.kind));
    return kExitUsage;
  }
  TableStream table(command.output);
  if (!table.Open(messages)) return kExitFailed;
  table.Write(shards.header);
  // There is no steady option to ask here, so the header shows whether the rows have a time
  // column, which the summary must know to read them.
  const bool timed = shards.header.starts_with("seed\ttime\t");
  RealisationSummary summary(timed);
  std::optional<std::string> summaryError;
  const std::optional<std::string> error = CopyShardRows(shards, [&](std::string_view rows) {
    table.Write(rows);
    if (command.summaryOut && !summaryError) summaryError = summary.Add(rows);
  });
  if (error) {
    messages.ShowError(*error);
    return kExitFailed;
  }
  // The table is committed before the summary error is looked at, so a failed summary still leaves
  // the merged table in place.
  if (!table.Commit(messages)) return kExitFailed;
  if (!command.summaryOut) return kExitSuccess;
  if (summaryError) {
    messages.ShowError(*summaryError);
    return kExitFailed;
  }
  return WriteTable(*command.summaryOut, summary.Text(), messages) ? kExitSuccess : kExitFailed;
}

}  // namespace plexa::cli
