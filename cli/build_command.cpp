/*
 * Carries out one extension from base file to saved model. RunBuild loads the base into the
 * document, puts the mobility and scatter requests on it, and derives the statistics and the
 * memory estimate from sizes alone. The refusals hang on those figures, so they come before the
 * random source is seeded and the units are built. The document's model is the base until
 * ExtendDocument and the extended model after it, which is why a copy of the base is taken in
 * between.
 */
#include "cli/build_command.h"

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "app/available_memory.h"
#include "app/extend_document.h"
#include "cli/build_warnings.h"
#include "cli/command_context.h"
#include "cli/document_files.h"
#include "cli/exit_codes.h"
#include "cli/standard_streams.h"
#include "cli/stderr_message_sink.h"
#include "extension/build_estimate.h"
#include "extension/drawn_values.h"
#include "extension/duplicate_names.h"
#include "modelfile/file_io.h"
#include "modelfile/model_document.h"

namespace plexa::cli {
namespace {

const char* TopologyName(UnitTopology topology) {
  switch (topology) {
    case UnitTopology::Soup:
      return "soup";
    case UnitTopology::Grid:
      return "grid";
    case UnitTopology::GridInSoup:
      return "grid in soup";
  }
  // Reached only by a value outside the three enumerators; the switch has no default, so a
  // compiler can warn when a topology is added without a name.
  return "";
}

void PrintExtendedStatistics(std::FILE* out, const ExtensionSettings& settings, const ExtensionStatistics& statistics,
                             const BuildEstimate& estimate) {
  fmt::print(out, "extended model ({}):\n", TopologyName(settings.topology));
  fmt::print(out, "  {} units\n  {} compartments\n  {} metabolites\n  {} mobile metabolites\n  {} steps\n",
             statistics.units, statistics.compartments, statistics.metabolites, statistics.mobileMetabolites,
             statistics.steps);
  fmt::print(out, "  about {} of memory, a file of about {}\n", FormatBytes(estimate.memoryBytes),
             FormatBytes(estimate.fileBytes));
}

// The base as the extended model's comment names it.
std::string CommentFileName(const std::string& path) {
  return IsStandardStream(path) ? "standard input" : BaseFileName(path);
}

// A build that cannot be saved, or that cannot fit in memory, is refused
// before it runs rather than after minutes of work.
std::optional<std::string> RefusalBeforeBuilding(const BuildCommand& command, const BuildEstimate& estimate) {
  // Standard output has no path to check, so only a named file is tested; strerror turns the
  // returned error number into the reason shown.
  if (!IsStandardStream(command.output)) {
    if (const int error = CheckSaveTarget(command.output)) {
      return fmt::format("cannot write {}: {}", command.output, std::strerror(error));
    }
  }
  // The force option skips the memory test alone: an output that cannot be written has already
  // been refused above. When the available memory cannot be read the build goes ahead, and an
  // estimate exactly equal to it still passes.
  if (command.force) return std::nullopt;
  const std::optional<int64_t> available = AvailableMemoryBytes();
  if (!available || estimate.memoryBytes <= *available) return std::nullopt;
  return fmt::format("the build needs about {} of memory, but only {} are available; --force tries anyway",
                     FormatBytes(estimate.memoryBytes), FormatBytes(*available));
}

// Prints a phase with the seconds since construction, as "[  12.3 s] saving". RunBuild stores a
// copy in the progress callback, and start_ travels with it, so the times count from just before
// the build and leave out the loading.
class ProgressPrinter {
 public:
  explicit ProgressPrinter(std::FILE* err) : err_(err) {}

  void operator()(std::string_view phase) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    fmt::print(err_, "[{:6.1f} s] {}\n", seconds, phase);
  }

 private:
  std::FILE* err_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

int RunBuild(BuildCommand& command, CommandContext& context) {
  StderrMessageSink& messages = context.messages;
  std::FILE* report = ReportStream(command.output, context.out, context.err);
  ModelDocument& document = DocumentKeptUntilExit(context.Models());
  if (!LoadDocument(document, command.base, messages, command.baseFormat)) return kExitFailed;
  fmt::print(report, "base model: {} metabolites, {} steps, {} compartments\n", document.model.metaboliteCount,
             document.model.stepCount, document.model.compartmentCount);
  WarnDuplicateNames(FindDuplicateNames(document.model), messages);

  // Comes before ComputeStatistics, whose counts of mobile metabolites and steps depend on what is
  // marked here.
  if (auto error = ApplyToBase(document.model, command.mobile, command.scatters)) {
    messages.ShowError(*error);
    return kExitUsage;
  }
  command.settings.baseFileName = CommentFileName(command.base);
  const ExtensionStatistics statistics = ComputeStatistics(document.model, command.settings);
  const BuildEstimate estimate = EstimateBuild(statistics);
  PrintExtendedStatistics(report, command.settings, statistics, estimate);
  // Pushes the report out of the buffer now, so that it is visible during a long build and stands
  // ahead of the messages that follow on the error stream.
  std::fflush(report);
  // Tested ahead of the refusals and regardless of force: this limit is one of the model itself,
  // not of the machine.
  if (!statistics.FitsInModel()) {
    messages.ShowError(kTooLargeText);
    return kExitUsage;
  }
  if (auto refusal = RefusalBeforeBuilding(command, estimate)) {
    messages.ShowError(*refusal);
    return kExitFailed;
  }

  BuildProgress progress;
  if (command.showProgress) progress = ProgressPrinter(context.err);
  RandomVariates& random = context.run.random;
  if (command.seed) random.SeedR250(*command.seed);
  // The counts compare each copy with its base value.
  const Model base = document.model;
  if (const Status built = ExtendDocument(document, command.settings, random, progress); !built.ok()) {
    messages.ShowError(built.message());
    return kExitUsage;
  }
  WarnDrawnValues(CountDrawnValuesOutOfRange(base, command.settings, document.model), messages);
  // The callback is empty unless progress was asked for, hence the same condition again before it
  // is called here.
  if (command.showProgress) progress("saving");
  return SaveDocument(document, command.output, messages, command.outputFormat) ? kExitSuccess : kExitFailed;
}

}  // namespace plexa::cli
