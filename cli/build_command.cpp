#include "cli/build_command.h"

#include <fmt/format.h>

#include <chrono>

#include "app/extend_document.h"
#include "extension/random.h"
#include "cli/document_files.h"
#include "cli/stderr_message_sink.h"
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
  return "";
}

void PrintExtendedStatistics(const ExtensionSettings& settings, const ExtensionStatistics& statistics) {
  fmt::print("extended model ({}):\n", TopologyName(settings.topology));
  fmt::print("  {} units\n  {} compartments\n  {} metabolites\n  {} mobile metabolites\n  {} steps\n",
             statistics.units, statistics.compartments, statistics.metabolites, statistics.mobileMetabolites,
             statistics.steps);
}

class ProgressPrinter {
 public:
  void operator()(std::string_view phase) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    fmt::print(stderr, "[{:6.1f} s] {}\n", seconds, phase);
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

int RunBuild(BuildCommand& command, StderrMessageSink& messages) {
  ModelDocument document;
  if (!LoadDocument(document, command.base, messages)) return kFileFailed;
  fmt::print("base model: {} metabolites, {} steps, {} compartments\n", document.model.metaboliteCount,
             document.model.stepCount, document.model.compartmentCount);

  if (auto error = ApplyToBase(document.model, command.mobile, command.scatters)) {
    messages.ShowError(*error);
    return kUsageError;
  }
  command.settings.baseFileName = BaseFileName(command.base);
  const ExtensionStatistics statistics = ComputeStatistics(document.model, command.settings);
  PrintExtendedStatistics(command.settings, statistics);
  std::fflush(stdout);

  BuildProgress progress;
  if (command.showProgress) progress = ProgressPrinter();
  RandomVariates& random = ProcessRandomVariates();
  if (command.seed) random.SeedR250(*command.seed);
  if (!ExtendDocument(document, command.settings, random, progress)) {
    messages.ShowError("the extended model would exceed 2147483647 metabolites, steps or compartments");
    return kUsageError;
  }
  if (command.showProgress) progress("saving");
  return SaveDocument(document, command.output, messages) ? kBuilt : kFileFailed;
}

}  // namespace plexa::cli
