#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/version.h"
#include "cli/exit_codes.h"
#include "cli/stderr_message_sink.h"

namespace plexa::cli {
namespace {

std::string VersionLine() {
  const VersionNumbers& version = ProgramVersion();
  return fmt::format("plexa {}.{}.{}", version.major, version.minor, version.release);
}

constexpr const char* kConvertFooter = R"(
Examples:
  plexa convert old.zym new.zym
  plexa convert model.zym model.xml
  plexa convert model.xml model.zym
Files ending in .xml or .sbml are SBML (Level 3 Version 2 when written),
every other name a model file; --from and --to name the formats instead.
'-' as IN reads standard input, as OUT writes standard output. A symbolic
link as OUT stays a link (the file it leads to is replaced); a device or a
FIFO is written directly.)";

constexpr const char* kInfoFooter = R"(
Example:
  plexa info examples/glycolysis.zym
The list ends with the labels that 'plexa build --scatter' accepts. '-' as
FILE reads standard input.)";

constexpr const char* kBuildFooter = R"(
Examples:
  plexa build examples/glycolysis.zym grid.zym --grid 4x4 --mobile Glc --scatter 'HK(k)=uniform:20'
  plexa build examples/exchange.zym soup.zym --soup 100 --mobile A=0.5 --scatter 'V(cell)=posnormal'
Without --soup, --grid or --grid-in-soup the units form a grid of 1 x 2.
'plexa info BASE' lists the labels that --scatter accepts. '-' as BASE
reads standard input, as OUT writes standard output (the statistics then go
to standard error). The build is refused before it starts when OUT cannot
be written, or when the memory it needs (estimated from the statistics)
exceeds the memory available; --force tries anyway.)";

constexpr const char* kRatesFooter = R"(
Example:
  plexa rates examples/glycolysis.zym
One line per step, in step order: the name, a tab and the rate at the
initial state (amounts = concentration x volume) written as %.17g.)";

// --from and --to: "zym" or "sbml" for the file read and the file written.
void AddFormatOptions(CLI::App& command, std::optional<FileFormat>& from, std::optional<FileFormat>& to) {
  for (auto [name, format] : {std::pair{"--from", &from}, std::pair{"--to", &to}}) {
    const char* what = format == &from ? "the file read" : "the file written";
    command
        .add_option_function<std::string>(
            name, [format = format](const std::string& text) { *format = ParseFileFormat(text); },
            fmt::format("zym or sbml: the format of {}, whatever its extension", what))
        ->check(CLI::IsMember({"zym", "sbml"}));
  }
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
  auto* soup = build.add_option("--soup", command.settings.soupUnits,
                                fmt::format("N units (1 to {}) around one external unit", kMaxSoupUnits))
                   ->check(CLI::Range(1u, kMaxSoupUnits));
  auto* grid = build.add_option(
      "--grid", texts.grid,
      fmt::format("a grid of R rows by K columns, as RxK, each 1 to {} (the default is 1x2)", kMaxGridSide));
  auto* gridInSoup = build.add_option(
      "--grid-in-soup", texts.gridInSoup,
      fmt::format("a grid of RxK units (each 1 to {}) that also exchange with an external unit", kMaxGridSide));
  soup->excludes(grid, gridInSoup);
  grid->excludes(gridInSoup);
  build.add_flag("--reactions-in-external", texts.reactionsInExternal,
                 "the external unit of a soup or grid in soup also gets the reactions");
  build.add_flag("--single-unit", command.settings.singleUnit, "soup units share the base compartments")
      ->needs(soup);
  build.add_option("--mobile", texts.mobile,
                   "NAME[=RATE]: the metabolite moves between neighbouring units with rate constant RATE, a finite "
                   "number from 0 up (default 1); repeatable");
  build.add_option("--scatter", texts.scatters,
                   "LABEL=DIST[:AMPLITUDE]: LABEL as V(cell), [A]i or R1(k1); DIST exact, uniform, normal or "
                   "posnormal; AMPLITUDE in percent, 0 to 1e300 (default 10); repeatable");
  build.add_option("--seed", texts.seed,
                   "N from 0 to 4294967295: seed the random source, for an independent realisation of the scattered "
                   "values (without it every run draws the same values)")
      ->check(CLI::Range(int64_t{0}, int64_t{UINT32_MAX}));
  build.add_flag("--force", command.force, "build even when the estimated memory exceeds the memory available");
  AddFormatOptions(build, command.baseFormat, command.outputFormat);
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

CLI::App* AddSimulateCommand(CLI::App& app, SimulateCommand& command) {
  auto* simulate = app.add_subcommand("simulate", "integrate the rate equations and write a time course");
  simulate->footer(
      "\nExample:\n"
      "  plexa simulate examples/glycolysis.zym --end 20 --points 40 --columns 'ATP*' --out -\n"
      "The state is the amount of every internal metabolite; d amount_i/dt = sum over steps j of\n"
      "stoichiometry(i,j) * rate_j. Only independent metabolites are integrated; dependent ones follow\n"
      "from the conserved totals; Fixed metabolites keep their amounts. The table holds concentrations\n"
      "(amount / volume), or amounts with --amounts; columns may also be compartment volumes V(C), step\n"
      "rates J(STEP), step parameters STEP(P) and parameters named alike in every step that has them. A\n"
      "model with nothing to integrate writes its initial values at every output time. Options left out\n"
      "take the model file's settings (EndTime, Points, OutputTimeZero, RelativeTolerance,\n"
      "AbsoluteTolerance, BDFMaxOrder, DynamicsFile, DynSeparator, DynTitles, DynQuotes). A run that\n"
      "stops early keeps the lines written and exits with 1.");
  simulate->add_option("MODEL", command.model, "model file to simulate")->required();
  simulate->add_option("--end", command.endTime, "end time (file: EndTime)");
  simulate->add_option("--points", command.points, "number of equal output intervals; 0: only the end state");
  simulate->add_option("--rtol", command.relativeTolerance, "relative tolerance (file: RelativeTolerance)");
  simulate->add_option("--atol", command.absoluteTolerance, "absolute tolerance of amounts (file: AbsoluteTolerance)");
  simulate->add_option("--out", command.output, "table to write, - for standard output (file: DynamicsFile)");
  simulate->add_option("--columns,--species", command.columns,
                       "table columns: metabolites, V(COMPARTMENT), J(STEP), STEP(PARAMETER) or a parameter's name, "
                       "as names or shell patterns (A_*); default every metabolite");
  simulate->add_flag("--amounts", command.amounts, "metabolites as amounts (concentration times volume)");
  simulate->add_option("--max-steps", command.maxSteps, "the most internal steps of the whole run")
      ->check(CLI::PositiveNumber);
  simulate->add_option("--solver", command.solver, "linear solver: auto, direct (KLU) or krylov (GMRES)");
  simulate->add_flag("--stats", command.statistics, "end with a note of the solver's counts");
  auto* heatmap = simulate->add_option("--heatmap", command.heatmap, "metabolite drawn over the grid or soup units");
  auto* heatmapOut = simulate->add_option(
      "--heatmap-out", command.heatmapOut, "picture file (.png or .svg); one per output time gets _NNNN added");
  simulate->add_option("--heatmap-at", command.heatmapAt, "only one heatmap, at this time")->needs(heatmap);
  heatmap->needs(heatmapOut);
  heatmapOut->needs(heatmap);
  auto* plot = simulate->add_option("--plot", command.plot, "metabolites drawn as time courses");
  auto* plotOut = simulate->add_option("--plot-out", command.plotOut, "picture file of the plot (.png or .svg)");
  plot->needs(plotOut);
  plotOut->needs(plot);
  return simulate;
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& commandLine, StderrMessageSink& messages) {
  CLI::App app{"Plexa replicates one kinetic model over many units coupled by transport."};
  app.set_version_flag("--version", VersionLine());
  app.require_subcommand(0, 1);
  app.footer("\nRun 'plexa COMMAND --help' for the options, defaults, limits and an example of each command.\n"
             "Exit codes: 0 success, 1 a file could not be loaded or saved (or memory ran short), 2 a usage error.");

  auto* convert = app.add_subcommand("convert", "load a model file or SBML and save it as either");
  convert->add_option("IN", commandLine.input, "model file or SBML file to read")->required();
  convert->add_option("OUT", commandLine.output, "model file or SBML file to write")->required();
  AddFormatOptions(*convert, commandLine.from, commandLine.to);
  convert->footer(kConvertFooter);
  auto* info = app.add_subcommand("info", "show what a model file holds");
  info->add_option("FILE", commandLine.input, "model file to read")->required();
  info->add_flag("--json", commandLine.json, "print one JSON object");
  info->footer(kInfoFooter);
  auto* rates = app.add_subcommand("rates", "print every step's rate at the initial state");
  rates->add_option("FILE", commandLine.input, "model file to read")->required();
  rates->footer(kRatesFooter);
  BuildTexts texts;
  auto* build = app.add_subcommand("build", "build a multi-unit model from a base model and save it");
  AddBuildOptions(*build, commandLine.build, texts);
  build->footer(kBuildFooter);
  auto* simulate = AddSimulateCommand(app, commandLine.simulate);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);
    messages.ShowError(error.what());
    return kExitUsage;
  }
  if (app.get_subcommands().empty()) {
    std::fputs(app.help().c_str(), stderr);
    return kExitUsage;
  }
  if (convert->parsed()) commandLine.command = CommandLine::Command::Convert;
  if (info->parsed()) commandLine.command = CommandLine::Command::Info;
  if (rates->parsed()) commandLine.command = CommandLine::Command::Rates;
  if (simulate->parsed()) commandLine.command = CommandLine::Command::Simulate;
  if (build->parsed()) {
    commandLine.command = CommandLine::Command::Build;
    if (auto error = CompleteBuild(*build, texts, commandLine.build)) {
      messages.ShowError(*error);
      return kExitUsage;
    }
  }
  return std::nullopt;
}

}  // namespace plexa::cli
