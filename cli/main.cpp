#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <fmt/format.h>

#include "app/defaults_file.h"
#include "app/version.h"
#include "cli/build_command.h"
#include "cli/convert_command.h"
#include "cli/info_command.h"
#include "cli/rates_command.h"
#include "cli/simulate_command.h"
#include "cli/stderr_message_sink.h"
#include "model/kinetic_type_database.h"

namespace plexa::cli {
namespace {

std::string VersionLine() {
  const VersionNumbers& version = ProgramVersion();
  return fmt::format("plexa {}.{}.{}", version.major, version.minor, version.release);
}

// The texts of the build options that need parsing after CLI11 is done.
struct BuildTexts {
  std::string grid;
  std::string gridInSoup;
  bool reactionsInExternal = false;
  std::vector<std::string> mobile;
  std::vector<std::string> scatters;
  int64_t seed = 0;
};

void AddBuildOptions(CLI::App& build, BuildCommand& command, BuildTexts& texts) {
  build.add_option("BASE", command.base, "base model file")->required();
  build.add_option("OUT", command.output, "extended model file to write")->required();
  auto* soup = build.add_option("--soup", command.settings.soupUnits, "a soup of N units around an external unit")
                   ->check(CLI::Range(1u, kMaxSoupUnits));
  auto* grid = build.add_option("--grid", texts.grid, "a grid of R rows and K columns, as RxK");
  auto* gridInSoup = build.add_option("--grid-in-soup", texts.gridInSoup, "a grid of RxK units inside a soup");
  soup->excludes(grid, gridInSoup);
  grid->excludes(gridInSoup);
  build.add_flag("--reactions-in-external", texts.reactionsInExternal,
                 "the external unit of a soup or grid in soup also gets the reactions");
  build.add_flag("--single-unit", command.settings.singleUnit, "soup units share the base compartments")
      ->needs(soup);
  build.add_option("--mobile", texts.mobile, "NAME[=RATE]: the metabolite moves between units (rate 1 by default)");
  build.add_option("--scatter", texts.scatters,
                   "LABEL=DIST[:AMPLITUDE]: LABEL as V(cell), [A]i or R1(k1); DIST exact, uniform, normal or "
                   "posnormal; AMPLITUDE in percent (10 by default)");
  build.add_option("--seed", texts.seed,
                   "N from 0 to 4294967295: seed the random source, for an independent realisation of the scattered "
                   "values (without it every run draws the same values)")
      ->check(CLI::Range(int64_t{0}, int64_t{UINT32_MAX}));
}

// Turns the texts into the command; an error names what is accepted.
std::optional<std::string> CompleteBuild(const CLI::App& build, const BuildTexts& texts, BuildCommand& command) {
  ExtensionSettings& settings = command.settings;
  if (texts.reactionsInExternal && build.count("--soup") + build.count("--grid-in-soup") == 0) {
    return "--reactions-in-external needs --soup or --grid-in-soup";
  }
  if (build.count("--soup") > 0) {
    settings.topology = UnitTopology::Soup;
    settings.soupReactionsInExternal = texts.reactionsInExternal;
  } else if (build.count("--grid") > 0) {
    settings.topology = UnitTopology::Grid;
    if (auto error = ParseGridSize(texts.grid, settings.gridRows, settings.gridColumns)) return error;
  } else if (build.count("--grid-in-soup") > 0) {
    settings.topology = UnitTopology::GridInSoup;
    settings.gridInSoupReactionsInExternal = texts.reactionsInExternal;
    if (auto error = ParseGridSize(texts.gridInSoup, settings.gridInSoupRows, settings.gridInSoupColumns)) {
      return error;
    }
  }
  for (const std::string& text : texts.mobile) {
    if (auto error = ParseMobile(text, command.mobile.emplace_back())) return error;
  }
  for (const std::string& text : texts.scatters) {
    if (auto error = ParseScatter(text, command.scatters.emplace_back())) return error;
  }
  if (build.count("--seed") > 0) command.seed = static_cast<uint32_t>(texts.seed);
  return std::nullopt;
}

int Run(int argc, char** argv, StderrMessageSink& messages) {
  CLI::App app{"Plexa replicates one kinetic model over many units coupled by transport."};
  app.set_version_flag("--version", VersionLine());
  app.require_subcommand(0, 1);

  std::string input, output;
  bool json = false;
  auto* convert = app.add_subcommand("convert", "load a model file and save it in the newest layout");
  convert->add_option("IN", input, "model file to read")->required();
  convert->add_option("OUT", output, "model file to write")->required();
  auto* info = app.add_subcommand("info", "show what a model file holds");
  info->add_option("FILE", input, "model file to read")->required();
  info->add_flag("--json", json, "print one JSON object");
  auto* rates = app.add_subcommand("rates", "print every step's rate at the initial state");
  rates->add_option("FILE", input, "model file to read")->required();
  SimulateCommand simulateCommand;
  auto* simulate = AddSimulateCommand(app, simulateCommand);
  BuildCommand command;
  BuildTexts texts;
  auto* build = app.add_subcommand("build", "build a multi-unit model from a base model and save it");
  AddBuildOptions(*build, command, texts);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);
    messages.ShowError(error.what());
    return kUsageError;
  }
  if (app.get_subcommands().empty()) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  }

  ReadDefaultsFile(DefaultsFilePath(), ProcessDefaults());
  ProcessKineticTypes().FillBuiltIn();
  int status = 0;
  if (convert->parsed()) status = RunConvert(input, output, messages);
  if (info->parsed()) status = RunInfo(input, json, messages);
  if (rates->parsed()) status = RunRates(input, messages);
  if (simulate->parsed()) {
    simulateCommand.showProgress = ::isatty(STDERR_FILENO) != 0;
    status = RunSimulate(simulateCommand, messages);
  }
  if (build->parsed()) {
    if (auto error = CompleteBuild(*build, texts, command)) {
      messages.ShowError(*error);
      status = kUsageError;
    } else {
      command.showProgress = ::isatty(STDERR_FILENO) != 0;
      status = RunBuild(command, messages);
    }
  }
  ProcessKineticTypes().Clear();
  return status;
}

}  // namespace
}  // namespace plexa::cli

namespace {

// An extended model is gigabytes of small records, and touching each fresh
// 4 KiB page costs a fault: a 1024 x 1024 grid takes 700,000 of them. The C
// library backs its heap with huge pages when its tunable says so, which it
// reads only at start-up; so the program starts itself once more with the
// tunable set, unless the user chose tunables of their own. Should that
// fail, it simply runs on with small pages.
void RestartWithHugePages(char** argv) {
  if (std::getenv("GLIBC_TUNABLES") != nullptr) return;
  if (::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 0) != 0) return;
  ::execv("/proc/self/exe", argv);
  ::unsetenv("GLIBC_TUNABLES");
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePages(argv);
  plexa::cli::StderrMessageSink messages;
  plexa::SetMessageSink(&messages);
  return plexa::cli::Run(argc, argv, messages);
}
