/*
 * Turns argv into a filled CommandLine, or into an exit code when there is nothing to run. The Add
 * functions register the subcommands with CLI11 and bind their options to fields by reference, so
 * those fields must outlive the parse. Option texts with a syntax of their own, such as grid sizes
 * and scatters, are first collected as strings; CompleteBuild and ParseRebuild turn them into
 * settings once CLI11 has finished. ParseCommandLine ties this together: it registers, parses,
 * records which command was given and completes the build options. Errors go to the message sink
 * with the usage exit code.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>

#include "app/version.h"
#include "cli/exit_codes.h"
#include "cli/nearest_labels.h"
#include "cli/stderr_message_sink.h"

namespace plexa::cli {
namespace {

// This is 2^31 - 1. The help text of --seed spells the same number out, so the two must change
// together; CompleteBuild applies the limit.
constexpr int64_t kLargestSeed = 2147483647;

std::string VersionLine() {
  const VersionNumbers& version = ProgramVersion();
  return fmt::format("plexa {}.{}.{}", version.major, version.minor, version.release);
}

// A raw string keeps quotes and line breaks as typed, so the examples in these footers need no
// escapes. Its first character is the line break after the opening parenthesis.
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

// The default of 1 x 2 named here and in the help of --grid comes from
// ExtensionSettings::StartValues(), which BuildCommand starts with; a change there has to be
// carried into both texts.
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
  // Both options are made by one body; the pair holds the option's name and the address of the
  // optional it fills. An option left out leaves its optional empty, which is how the command
  // knows to go by the file extension.
  for (auto [name, format] : {std::pair{"--from", &from}, std::pair{"--to", &to}}) {
    // The address tells the two rounds apart: it equals that of from in the first round and that
    // of to in the second.
    const char* what = format == &from ? "the file read" : "the file written";
    // The callback runs during the parse, long after this loop has ended, so it holds its own copy
    // of the pointer rather than a reference to the loop variable. CLI11 applies the check before
    // the callback, so ParseFileFormat sees only "zym" or "sbml".
    command
        .add_option_function<std::string>(
            name, [format = format](const std::string& text) { *format = ParseFileFormat(text); },
            fmt::format("zym or sbml: the format of {}, whatever its extension", what))
        ->check(CLI::IsMember({"zym", "sbml"}));
  }
}

// The texts of the build options that need parsing after CLI11 is done.
struct BuildTexts {
  // Rows and columns as one text, such as "4x4", which ParseGridSize splits later.
  std::string grid;
  std::string gridInSoup;
  // One flag serves two topologies. CompleteBuild copies it into the setting that belongs to the
  // topology chosen, since soup and grid in soup each have their own.
  bool reactionsInExternal = false;
  std::vector<std::string> mobile;
  std::vector<std::string> scatters;
  // Wider than the 32-bit seed it becomes, so that a negative number or one past the limit arrives
  // unchanged in CompleteBuild and gets an error that quotes it.
  int64_t seed = 0;
};

// The topology, mobility and scatter of a build, shared by build, the
// rebuild of a scan and ensemble.
void AddUnitOptions(CLI::App& build, BuildCommand& command, BuildTexts& texts) {
  // The soup size goes straight into the settings, as it is a plain number; the grid sizes below
  // go through texts. The lower bound is written 1u because CLI::Range deduces one type from both
  // of its bounds.
  auto* soup = build.add_option("--soup", command.settings.soupUnits,
                                fmt::format("N units (1 to {}) around one external unit", kMaxSoupUnits))
                   ->check(CLI::Range(1u, kMaxSoupUnits));
  auto* grid = build.add_option(
      "--grid", texts.grid,
      fmt::format("a grid of R rows by K columns, as RxK, each 1 to {} (the default is 1x2)", kMaxGridSide));
  auto* gridInSoup = build.add_option(
      "--grid-in-soup", texts.gridInSoup,
      fmt::format("a grid of RxK units (each 1 to {}) that also exchange with an external unit", kMaxGridSide));
  // An exclusion works in both directions in CLI11, so these two calls cover all three pairs: soup
  // with grid, soup with grid in soup, and grid with grid in soup. CompleteBuild relies on it when
  // it takes the first topology option it finds.
  soup->excludes(grid, gridInSoup);
  grid->excludes(gridInSoup);
  // This flag needs one of two options. CLI11's needs() would demand both of them, so the rule is
  // tested in CompleteBuild instead.
  build.add_flag("--reactions-in-external", texts.reactionsInExternal,
                 "the external unit of a soup or grid in soup also gets the reactions");
  build.add_flag("--single-unit", command.settings.singleUnit, "soup units share the base compartments")
      ->needs(soup);
  build.add_option("--mobile", texts.mobile,
                   "NAME[=RATE]: the metabolite moves between neighbouring units with rate constant RATE, a finite "
                   "number from 0 up (default 1); repeatable");
  // The value is split by ParseScatter: 'HK(k)=uniform:20' has the label HK(k), the distribution
  // uniform and an amplitude of 20 percent. The amplitude may be left out, the label and the
  // distribution may not.
  build.add_option("--scatter", texts.scatters,
                   "LABEL=DIST[:AMPLITUDE]: LABEL as V(cell), [A]i or R1(k1); DIST exact, uniform, normal or "
                   "posnormal; AMPLITUDE in percent, 0 to 1e300 (default 10); repeatable");
}

// Kept apart from AddUnitOptions because ensemble shares the unit options but takes a range of
// seeds through --seeds, and so must not offer a single seed as well.
void AddSeedOption(CLI::App& build, BuildTexts& texts) {
  build.add_option("--seed", texts.seed,
                   "N from 0 to 2147483647: seed the random source, for an independent realisation of the scattered "
                   "values (without it every run draws the same values)");
}

// CLI11 fills positional arguments in the order in which they are added, so BASE has to be
// registered before OUT. Only plexa build gets the whole set; the rebuild of a scan has no files,
// no formats and no --force.
void AddBuildOptions(CLI::App& build, BuildCommand& command, BuildTexts& texts) {
  build.add_option("BASE", command.base, "base model file")->required();
  build.add_option("OUT", command.output, "extended model file to write")->required();
  AddUnitOptions(build, command, texts);
  AddSeedOption(build, texts);
  build.add_flag("--force", command.force, "build even when the estimated memory exceeds the memory available");
  AddFormatOptions(build, command.baseFormat, command.outputFormat);
}

// Turns the texts into the command; an error names what is accepted.
std::optional<std::string> CompleteBuild(const CLI::App& build, const BuildTexts& texts, BuildCommand& command) {
  // Reads from the parser which options were given and from texts what they said, so build must be
  // the very App that texts was bound to. Mobility and scatter requests are appended to the
  // command, so one command is completed once. On an error the command may be partly filled, and
  // the caller then gives it up.
  ExtensionSettings& settings = command.settings;
  // A plain grid has no external unit, and neither has the default one, so the flag would have no
  // effect there; it is refused rather than ignored.
  if (texts.reactionsInExternal && build.count("--soup") + build.count("--grid-in-soup") == 0) {
    return "--reactions-in-external needs --soup or --grid-in-soup";
  }
  // The choice goes by whether an option was given, not by the sizes, because the settings hold
  // start values for the sizes in any case. With none of the three given, the topology and size of
  // StartValues() remain.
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
    // The entry is appended first and filled in place, so the requests keep the order of the
    // command line. When the text does not parse, the unfinished entry stays behind in a command
    // that is not run.
    if (auto error = ParseMobile(text, command.mobile.emplace_back())) return error;
  }
  for (const std::string& text : texts.scatters) {
    if (auto error = ParseScatter(text, command.scatters.emplace_back())) return error;
  }
  // An ensemble's parser has no --seed, and count() throws for an option the parser does not know,
  // so its presence is asked first with the lookup that returns null.
  if (build.get_option_no_throw("--seed") != nullptr && build.count("--seed") > 0) {
    // The seeding generator's outputs never depend on the top bit of its
    // state, so N and N + 2^31 would draw the same values: only the lower
    // half of the 32-bit seeds gives distinct realisations.
    if (texts.seed < 0 || texts.seed > kLargestSeed) {
      // Seeds in the upper half of the 32-bit range get a message naming their twin: 2147483648 -
      // 2147483647 - 1 gives 0, and 4294967295 gives 2147483647. Subtracting in two steps avoids
      // writing 2^31 as a second constant. Negative seeds and those beyond 32 bits get the plain
      // message below.
      if (texts.seed > kLargestSeed && texts.seed <= int64_t{UINT32_MAX}) {
        return fmt::format("--seed must be 0 to {}: seed {} draws the same values as seed {}", kLargestSeed,
                           texts.seed, texts.seed - kLargestSeed - 1);
      }
      return fmt::format("--seed must be 0 to {}, not {}", kLargestSeed, texts.seed);
    }
    // Set only when --seed was given. An empty seed is a different request from seed 0: it leaves
    // the random source at its fixed start.
    command.seed = static_cast<uint32_t>(texts.seed);
  }
  return std::nullopt;
}

// Registers the options of simulate and the rules between them. CLI11 writes a bound field only
// when its option is given, so the fields keep their initial values otherwise, and the command can
// fall back on the model file's settings. Rules between options are checked inside the parse,
// which means a wrong combination is refused before any model is read.
CLI::App* AddSimulateCommand(CLI::App& app, SimulateCommand& command) {
  auto* simulate = app.add_subcommand("simulate", "integrate the rate equations and write a time course");
  simulate->footer(
      "\nExample:\n"
      "  plexa simulate examples/glycolysis.zym --end 20 --points 40 --columns 'ATP*' --out -\n"
      "The state is the amount of every internal metabolite; d amount_i/dt = sum over steps j of\n"
      "stoichiometry(i,j) * rate_j, every internal metabolite integrated (the conserved totals hold to\n"
      "rounding); Fixed metabolites keep their amounts. The table holds concentrations\n"
      "(amount / volume), or amounts with --amounts; columns may also be compartment volumes V(C), step\n"
      "rates J(STEP), step parameters STEP(P) and parameters named alike in every step that has them. A\n"
      "model with nothing to integrate writes its initial values at every output time. Options left out\n"
      "take the model file's settings (EndTime, Points, OutputTimeZero, RelativeTolerance,\n"
      "AbsoluteTolerance, BDFMaxOrder, DynamicsFile, DynSeparator, DynTitles, DynQuotes); DynamicsFile\n"
      "may only name a file beside the model. The table and the pictures replace the files that were\n"
      "there only when complete; every output is checked before the run. A run that stops early keeps\n"
      "the lines written once past time 0, and exits with 1.");
  simulate->add_option("MODEL", command.model, "model file to simulate")->required();
  simulate->add_option("--end", command.run.endTime, "end time (file: EndTime)");
  simulate->add_option("--points", command.run.points, "number of equal output intervals; 0: only the end state");
  simulate->add_option("--rtol", command.run.relativeTolerance,
                       "relative tolerance, 0 to below 1 (file: RelativeTolerance)");
  // The two sources of this tolerance differ in meaning: a value given here is used unscaled for
  // every amount, while the file's value is scaled per metabolite. Passing the file's number on
  // the command line is therefore not the same as leaving the option out.
  simulate->add_option("--atol", command.run.absoluteTolerance,
                       "absolute tolerance of every amount, finite, as given; without it, the file's\n"
                       "AbsoluteTolerance times each metabolite's volume and initial concentration (for one\n"
                       "starting at 0, the model's largest initial concentration)");
  simulate->add_option("--threads", command.run.threads, "threads of the run (default: the CPUs the process may use)")
      ->check(CLI::Range(1, 1024));
  simulate->add_flag("--unit-stats", command.unitStatistics,
                     "in place of the columns: mean, sd, min, max and the 5, 25, 50, 75 and 95 % quantiles of each "
                     "base metabolite over the units at every output time, one row per time and metabolite");
  // The flag is fetched back by name because several options below depend on it. The dependence
  // runs one way: --json without --unit-stats is a usage error, while --unit-stats works alone.
  auto* unitStats = simulate->get_option("--unit-stats");
  simulate->add_flag("--json", command.json, "--unit-stats as one JSON array of records")->needs(unitStats);
  simulate->add_option("--flux", command.fluxes, "with --unit-stats: a base step whose rate over the units is "
                                                 "summarised too, as J(STEP); repeatable")
      ->needs(unitStats);
  auto* band = simulate->add_option("--band", command.band, "with --unit-stats: a base metabolite's median and bands")
                   ->needs(unitStats);
  auto* bandOut = simulate->add_option("--band-out", command.bandOut, "picture file of the band (.png or .svg)");
  // Each of the two needs the other, so a metabolite without a picture file, or a picture file
  // without a metabolite, is refused. The histogram, heatmap and plot pairs below follow the same
  // pattern.
  band->needs(bandOut);
  bandOut->needs(band);
  auto* histogram = simulate->add_option("--histogram", command.histogram,
                                         "with --unit-stats: a base metabolite's spread over the units at one time")
                        ->needs(unitStats);
  auto* histogramAt = simulate->add_option("--histogram-at", command.histogramAt, "the histogram's time (default: the end)");
  auto* histogramOut = simulate->add_option("--histogram-out", command.histogramOut,
                                            "picture file of the histogram (.png or .svg)");
  histogram->needs(histogramOut);
  histogramOut->needs(histogram);
  // The time depends on the histogram but not the reverse, since a histogram without a time is
  // drawn at the end of the run.
  histogramAt->needs(histogram);
  simulate->add_option("--out", command.output, "table to write, - for standard output (file: DynamicsFile)");
  // Two names for one option; both write the same field, so commands using either name behave
  // alike.
  simulate->add_option("--columns,--species", command.columns,
                       "table columns: metabolites, V(COMPARTMENT), J(STEP), STEP(PARAMETER) or a parameter's name, "
                       "as names or shell patterns (A_*); default every metabolite and every parameter that rules "
                       "change");
  simulate->add_flag("--amounts", command.amounts, "metabolites as amounts (concentration times volume)");
  // PositiveNumber rejects zero as well as negative values, so a step limit that would stop the
  // run at once cannot be given.
  simulate->add_option("--max-steps", command.run.maxSteps, "the most internal steps of the whole run")
      ->check(CLI::PositiveNumber);
  simulate->add_option("--solver", command.run.solver, "linear solver: auto, direct (KLU) or krylov (GMRES)");
  simulate->add_flag("--stats", command.statistics, "end with a note of the solver's counts");
  simulate->add_flag("--force", command.force, "run even when the estimated memory exceeds the memory available");
  auto* heatmap = simulate->add_option("--heatmap", command.heatmap, "metabolite drawn over the grid or soup units");
  auto* heatmapOut = simulate->add_option(
      "--heatmap-out", command.heatmapOut, "picture file (.png or .svg); one per output time gets _NNNN added");
  // Only this option turns the series into a single picture. Without it --heatmap gives one
  // picture per output time, with a number added to the file name.
  simulate->add_option("--heatmap-at", command.heatmapAt, "only one heatmap, at this time")->needs(heatmap);
  heatmap->needs(heatmapOut);
  heatmapOut->needs(heatmap);
  auto* plot = simulate->add_option("--plot", command.plot, "metabolites drawn as time courses");
  auto* plotOut = simulate->add_option("--plot-out", command.plotOut, "picture file of the plot (.png or .svg)");
  plot->needs(plotOut);
  plotOut->needs(plot);
  return simulate;
}

constexpr const char* kFitFooter = R"(
Example:
  plexa fit model.zym --plot-out fit.png
Runs the file's Fitting task: the data file (FitDataFile, beside the model
file) holds the time (FitDyn=1) or the X items' values (FitDyn=0, a steady
state per row) first, then one column per Y item; the plug-in of the task's Method (Levenberg-Marquardt: dampfit, Steepest
descent: steepest, Hooke and Jeeves: patwalk, Random search: dicefit)
minimises the sum of squared residuals over the fit parameters and the
adjustable concentrations within their bounds; parameter links set their
second quantity to Const x the first. The method parameters are the task's
P0 to P4, in the plug-in's order. With SetModel=1 the model file itself
takes the fitted values, unless --out names another file. docs/TASKS.md
describes the items and the data file.)";

constexpr const char* kOptimiseFooter = R"(
Example:
  plexa optimise model.zym --end 50 --out optimised.zym
Runs the file's Optimisation task: the plug-in of its Method minimises
Sign x the objective item at the end of a time course, or at the steady
state with OptimiseDyn=0 (Sign=-1 maximises)
over the task's parameters within their bounds; with Constrained=1 the
entries with IsParameter=0 are constraints (Random search keeps them).
With SetModel=1 the model file itself takes the result, unless --out names
another file. docs/TASKS.md describes the items.)";

// Built like AddSimulateCommand, on a SteadyCommand of its own: options left out leave their
// fields untouched for the model file's settings to fill.
CLI::App* AddSteadyCommand(CLI::App& app, SteadyCommand& command) {
  auto* steady = app.add_subcommand("steady", "find a steady state, its stability and its control coefficients");
  steady->footer(
      "\nExample:\n"
      "  plexa steady examples/feedback_loop.zym --stability --mca --out -\n"
      "Solves 0 = dy/dt for the independent metabolites, the conserved totals fixed at the initial state:\n"
      "Newton's method (KINSOL, line search; KLU, or GMRES for the largest models); where it fails,\n"
      "integration forward until every rate of change of concentration is at most the resolution, then\n"
      "Newton again (strategy both, SSStrategy=0), and with SSBackIntegration=1 the same backwards in\n"
      "time. A state with a negative concentration is no steady state. Options left out take the model\n"
      "file's settings (SSResoltion, NewtonLimit, SSStrategy, SSBackIntegration, DerivationFactor,\n"
      "RepStabilityAnalysis, RepMCA, SSMCAUnscaled, SSFile, SSTitles, SSQuotes, SSSeparator, SSColWidth).\n"
      "The table holds the file's steady-state output items, or every concentration and every step's\n"
      "rate. docs/STEADY_STATE.md explains the methods.");
  steady->add_option("MODEL", command.model, "model file")->required();
  steady->add_option("--resolution", command.resolution,
                     "converged when every rate of change of concentration is at most this (file: SSResoltion)");
  steady->add_option("--newton-limit", command.newtonLimit, "Newton iterations of one attempt (file: NewtonLimit)");
  steady->add_option("--strategy", command.strategy, "newton, integrate or both (file: SSStrategy 1, 2, 0)");
  steady->add_option("--max-time", command.maxTime, "the longest forward integration (default 1e6)");
  steady->add_option("--solver", command.solver,
                     "linear solver: auto, direct (KLU) or krylov (GMRES with the unit blocks)");
  steady->add_option("--rtol", command.relativeTolerance, "relative tolerance of the integration");
  steady->add_option("--atol", command.absoluteTolerance, "absolute tolerance of amounts in the integration");
  steady->add_option("--out", command.output, "table to write, - for standard output (file: SSFile)");
  steady->add_flag("--json", command.json, "print the report as one JSON object");
  // Stands alone here, whereas simulate hangs further options on its flag of the same name; --json
  // has no tie to it either, as in this command it concerns the printed report.
  steady->add_flag("--unit-stats", command.unitStatistics,
                   "the table holds each base metabolite's statistics over the units at the steady state "
                   "(as plexa simulate --unit-stats writes them, with the state 'steady' for the time)");
  steady->add_flag("--stability", command.stability, "eigenvalues of the Jacobian (file: RepStabilityAnalysis)");
  steady->add_flag("--mca", command.mca, "elasticities and control coefficients (file: RepMCA)");
  steady->add_option("--mca-steps", command.mcaSteps,
                     "STEP: the control of this step over every flux and concentration, at any size; repeatable");
  // There is no option for a time as in simulate, because a steady state gives one picture; the
  // metabolite and the file still need each other.
  auto* heatmap = steady->add_option("--heatmap", command.heatmap, "metabolite drawn over the grid or soup units");
  auto* heatmapOut = steady->add_option("--heatmap-out", command.heatmapOut, "picture file (.png or .svg)");
  heatmap->needs(heatmapOut);
  heatmapOut->needs(heatmap);
  return steady;
}

// The options of a time course or a steady state that the scans and
// ensembles take, as simulate and steady take them.
void AddRunOptions(CLI::App& command, TimeCourseOptions& run, bool& steady) {
  // The flag goes into the caller's own bool and the rest into TimeCourseOptions, so scan and
  // ensemble read the same settings whichever kind of run they make.
  command.add_flag("--steady", steady, "a steady state per run (the file's steady-state settings) instead of a "
                                       "time course");
  command.add_option("--end", run.endTime, "end time of each time course (file: EndTime)");
  command.add_option("--points", run.points, "number of equal output intervals; 0: only the end state");
  command.add_option("--rtol", run.relativeTolerance, "relative tolerance, 0 to below 1 (file: RelativeTolerance)");
  command.add_option("--atol", run.absoluteTolerance,
                     "absolute tolerance of every amount, as given (file: AbsoluteTolerance, scaled to the model)");
  command.add_option("--max-steps", run.maxSteps, "the most internal steps of each run")->check(CLI::PositiveNumber);
  command.add_option("--solver", run.solver, "linear solver: auto, direct (KLU) or krylov (GMRES)");
  // The number means something else than in simulate, where the threads share one run: here it is
  // how many runs go on side by side. The range is the same, 1 to 1024.
  command.add_option("--threads", run.threads, "runs at once, each on one thread (default: the CPUs the process may "
                                               "use)")
      ->check(CLI::Range(1, 1024));
}

constexpr const char* kScanFooter = R"(
Examples:
  plexa scan examples/feedback_loop.zym --out scan.tsv
  plexa scan examples/feedback_loop.zym --scan 'USE(k)=0.5:2:4' --scan 'SUPPLY(V)=0.1:10:3:log' --points 10 --out -
  plexa scan examples/glycolysis.zym --build '--grid 16x16 --mobile Glc --scatter HK(k)=uniform' --scan 'HK(k)%=0:80:9' --unit-stats
Without --scan the file's Scan task runs (its items, ranges, Log and Independent flags and its parameter
links). A label is V(COMPARTMENT), [METABOLITE]i or STEP(PARAMETER); over a built model it sets the record
of that name or every copy of that base record over the units. With --build MODEL is a base that is built
for every point, in memory, as 'plexa build' would build it; LABEL% then scans the amplitude of a scatter
the build sets, and mobile(NAME) the transport rate of a metabolite it makes mobile. The table has one row
per point and output time: the point's number, its scanned values, the time and the recorded quantities
(--columns, else the file's output items of the run's kind, else every concentration) or the statistics
over the units (--unit-stats). --shard K/N runs the K-th of N equal slices of the points into a shard
file that 'plexa merge' joins.)";

// The text of --build is only stored here, in a string owned by ParseCommandLine; it is parsed by
// ParseRebuild after the outer parse, once it is known that scan is the command.
CLI::App* AddScanCommand(CLI::App& app, ScanCommand& command, std::string& buildText) {
  auto* scan = app.add_subcommand("scan", "run a parameter scan: one run per point, one tidy table");
  scan->footer(kScanFooter);
  scan->add_option("MODEL", command.model, "model file (with --build: the base)")->required();
  // Several scans combine into a grid of points. The footer's second example has 4 values of
  // USE(k) and 3 of SUPPLY(V), so 12 points, and SUPPLY(V) runs through its 3 values before USE(k)
  // moves on.
  scan->add_option("--scan", command.scans, "LABEL=MIN:MAX:N[:log]: N values from MIN to MAX; repeatable, the "
                                            "first varying slowest; in place of the file's Scan task");
  scan->add_option("--build", buildText, "OPTIONS of plexa build (--grid, --soup, --mobile, --scatter, --seed): "
                                         "rebuild MODEL for every point");
  AddRunOptions(*scan, command.run, command.steady);
  scan->add_option("--columns", command.record.columns,
                   "recorded quantities, as simulate's --columns (default: the file's output items)");
  // The flag's pointer is kept because --flux and --band make sense only over units and are tied
  // to it below.
  auto* unitStats = scan->add_flag("--unit-stats", command.record.unitStatistics,
                                   "record the statistics over the units of each base metabolite");
  scan->add_option("--flux", command.record.fluxes, "with --unit-stats: a base step's rate over the units too")
      ->needs(unitStats);
  auto* band = scan->add_option("--band", command.band,
                                "with --unit-stats over one scanned value: a base metabolite's median and bands at "
                                "each point's last time")
                   ->needs(unitStats);
  auto* bandOut = scan->add_option("--band-out", command.bandOut, "picture file of the band (.png or .svg)");
  band->needs(bandOut);
  bandOut->needs(band);
  // K counts from 0, so a scan cut into four slices is run as 0/4, 1/4, 2/4 and 3/4.
  scan->add_option("--shard", command.shard, "K/N: run only the K-th (from 0) of N slices and write a shard file");
  scan->add_option("--out", command.output, "table to write, - for standard output (the default)");
  return scan;
}

// Parses the text of scan's --build as the options of plexa build.
std::optional<std::string> ParseRebuild(const std::string& text, BuildCommand& build) {
  // A second, separate parser for the options inside one argument. The parser and its texts end
  // with this function; what lasts is what CompleteBuild and the bound fields have put into build.
  // Options that are not registered here, such as --force, and any file name are rejected as
  // unexpected arguments.
  CLI::App parser{"--build"};
  BuildTexts texts;
  AddUnitOptions(parser, build, texts);
  AddSeedOption(parser, texts);
  try {
    // The false says that the text does not begin with a program name. Otherwise CLI11 would take
    // the first word for one, and '--grid 16x16 --mobile Glc' would lose its --grid.
    parser.parse(text, false);
  } catch (const CLI::ParseError& error) {
    // The prefix tells the user that the fault lies inside the quoted text of --build and not
    // among scan's own options, some of which have similar names. Errors from CompleteBuild get it
    // too.
    return fmt::format("--build: {}", error.what());
  }
  if (auto error = CompleteBuild(parser, texts, build)) return "--build: " + *error;
  return std::nullopt;
}

// In a raw string the backslash at the end of the example's first line stays a backslash followed
// by a line break, so the help shows a command that a shell reads as one line.
constexpr const char* kEnsembleFooter = R"(
Example:
  plexa ensemble examples/glycolysis.zym --seeds 1..16 --grid 16x16 --mobile Glc --scatter 'HK(k)=uniform:40' \
      --end 10 --points 20 --out realisations.tsv --summary-out ensemble.tsv
Realisation K is the model 'plexa build BASE OUT --seed K' (with the same options) writes, built in memory,
run as 'plexa simulate OUT --unit-stats' (or 'plexa steady OUT --unit-stats' with --steady) would run it.
--out gets one row per seed, time and quantity; --summary-out, for each time and quantity, the mean over
the realisations of every unit statistic and its standard error. --shard K/N runs the K-th of N equal
slices of the seeds into a shard file that 'plexa merge' joins.)";

// Fills a whole BuildCommand inside the EnsembleCommand, but leaves its output and its seed alone:
// the realisations are built in memory and their seeds come from --seeds. The grid, mobility and
// scatter texts still need CompleteBuild after the parse.
CLI::App* AddEnsembleCommand(CLI::App& app, EnsembleCommand& command, BuildTexts& texts) {
  auto* ensemble = app.add_subcommand("ensemble", "build and run one realisation per seed, with the statistics "
                                                  "over units and over realisations");
  ensemble->footer(kEnsembleFooter);
  ensemble->add_option("BASE", command.build.base, "base model file")->required();
  ensemble->add_option("--seeds", command.seeds, "A..B: the seeds of the realisations")->required();
  AddUnitOptions(*ensemble, command.build, texts);
  AddRunOptions(*ensemble, command.run, command.steady);
  // Needs no --unit-stats beside it, unlike in simulate and scan, because an ensemble records the
  // statistics over the units in any case.
  ensemble->add_option("--flux", command.fluxes, "a base step whose rate over the units is summarised too");
  ensemble->add_option("--keep", command.keep, "a folder that gets each realisation's model as seed-K.zym");
  ensemble->add_option("--shard", command.shard, "K/N: run only the K-th (from 0) of N slices and write a shard file");
  ensemble->add_option("--out", command.output, "per-realisation table, - for standard output (the default)");
  ensemble->add_option("--summary-out", command.summaryOut, "table of the statistics over the realisations");
  return ensemble;
}

CLI::App* AddMergeCommand(CLI::App& app, MergeCommand& command) {
  auto* merge = app.add_subcommand("merge", "join the shard files of a scan or an ensemble");
  merge->footer("\nThe table written is byte for byte the one the unsharded run writes.");
  // One positional that collects the shard files; it is required, so a merge without files is a
  // usage error.
  merge->add_option("SHARDS", command.shards, "the shard files, in any order")->required();
  merge->add_option("--out", command.output, "table to write, - for standard output (the default)");
  merge->add_option("--summary-out", command.summaryOut, "an ensemble's statistics over its realisations");
  return merge;
}

// Registers fit or optimise, which differ only in the footer and in the options at the end. Both
// are bound to the same TaskCommand; that works because at most one subcommand is parsed, so only
// one of them writes to it.
CLI::App* AddTaskCommand(CLI::App& app, const char* name, const char* description, TaskCommand& command,
                         bool fit) {
  auto* task = app.add_subcommand(name, description);
  task->footer(fit ? kFitFooter : kOptimiseFooter);
  task->add_option("MODEL", command.model, "model file with the task")->required();
  task->add_option("--plugin", command.plugin, "the plug-in's file, in place of the one the task's Method names");
  task->add_option("--method", command.method,
                   "a method in place of the task's: Levenberg-Marquardt, Steepest descent, Hooke and Jeeves, "
                   "Random search (or dampfit, steepest, patwalk, dicefit)");
  task->add_option("--method-parameter", command.methodParameters,
                   "INDEX=VALUE: the method parameter INDEX (0 to 4) in place of the task's P line; repeatable");
  task->add_option("--rtol", command.relativeTolerance, "relative tolerance (file: RelativeTolerance)");
  task->add_option("--atol", command.absoluteTolerance, "absolute tolerance of amounts (file: AbsoluteTolerance)");
  task->add_option("--out", command.output, "model file with the result's values (default with SetModel=1: MODEL)");
  task->add_flag("--json", command.json, "print the result as one JSON object");
  // The branches keep each task to its own outputs and settings: a fit has data to plot and
  // residuals to write, and an optimisation has an end time to choose. An option of the other task
  // is rejected by CLI11 as unknown.
  if (fit) {
    task->add_option("--plot-out", command.plotOut, "picture of the data and the fitted curves (.png or .svg)");
    task->add_option("--residuals-out", command.residualsOut, "table of the residuals, - for standard output");
  } else {
    task->add_option("--end", command.endTime, "end time of the time course (file: EndTime)");
  }
  return task;
}

}  // namespace

// Returns nothing when commandLine is complete and its command can run, and otherwise the exit
// code to end with, after the help or the error has been shown. Help and version therefore return
// 0, which is not the same as returning nothing.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& commandLine, StderrMessageSink& messages) {
  CLI::App app{"Plexa replicates one kinetic model over many units coupled by transport."};
  app.set_version_flag("--version", VersionLine());
  // Zero subcommands are allowed so that a bare 'plexa' gets past the parse and is answered with
  // the help further down. The upper limit of one is what lets several subcommands share fields,
  // such as the input of convert, info and rates.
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
  // Filled by app.parse and read after it, so these texts live in this function and not in the Add
  // functions. Build and ensemble each have their own, as does the text of scan's --build below.
  BuildTexts texts;
  auto* build = app.add_subcommand("build", "build a multi-unit model from a base model and save it");
  AddBuildOptions(*build, commandLine.build, texts);
  build->footer(kBuildFooter);
  auto* simulate = AddSimulateCommand(app, commandLine.simulate);
  auto* steady = AddSteadyCommand(app, commandLine.steady);
  auto* fit = AddTaskCommand(app, "fit", "fit the model to data: run the file's Fitting task", commandLine.task, true);
  auto* optimise = AddTaskCommand(app, "optimise", "optimise the model: run the file's Optimisation task",
                                  commandLine.task, false);
  std::string rebuildText;
  auto* scan = AddScanCommand(app, commandLine.scan, rebuildText);
  BuildTexts ensembleTexts;
  auto* ensemble = AddEnsembleCommand(app, commandLine.ensemble, ensembleTexts);
  auto* merge = AddMergeCommand(app, commandLine.merge);

  // Checked before parsing: "plexa fit --help" would otherwise print the
  // general help and succeed, as if the command existed.
  if (argc > 1 && argv[1][0] != '-') {
    std::vector<std::string> commands;
    // An empty filter makes CLI11 return every registered subcommand. The call without an
    // argument, used after the parse, returns only those found on the command line. Taking the
    // names from the parser means a new subcommand is known here without a second list.
    for (const CLI::App* command : app.get_subcommands({})) commands.push_back(command->get_name());
    if (std::find(commands.begin(), commands.end(), argv[1]) == commands.end()) {
      messages.ShowError(fmt::format("unknown command '{}'; the nearest is '{}' (plexa --help lists them)", argv[1],
                                     NearestLabels(argv[1], commands, 1).front()));
      return kExitUsage;
    }
  }
  try {
    // CLI11 reports everything through exceptions, from a missing argument to a request for help,
    // so one handler sees all the ways in which the parse can end early.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Exit code 0 marks --help and --version, which are no errors: app.exit prints the text asked
    // for and returns 0. The other cases carry CLI11's own error codes, which are replaced by the
    // one usage code that the footer promises.
    if (error.get_exit_code() == 0) return app.exit(error);
    messages.ShowError(error.what());
    return kExitUsage;
  }
  // Nothing was asked for, so the general help goes to standard error with the usage code; a
  // script reading standard output gets no help text mixed into its data.
  if (app.get_subcommands().empty()) {
    std::fputs(app.help().c_str(), stderr);
    return kExitUsage;
  }
  // At most one of these tests holds, as the parser accepts no more than one subcommand, so their
  // order does not matter. Scan, ensemble and build are treated apart below because they still
  // have texts to turn into settings.
  if (convert->parsed()) commandLine.command = CommandLine::Command::Convert;
  if (info->parsed()) commandLine.command = CommandLine::Command::Info;
  if (rates->parsed()) commandLine.command = CommandLine::Command::Rates;
  if (simulate->parsed()) commandLine.command = CommandLine::Command::Simulate;
  if (steady->parsed()) commandLine.command = CommandLine::Command::Steady;
  if (fit->parsed()) commandLine.command = CommandLine::Command::Fit;
  if (optimise->parsed()) commandLine.command = CommandLine::Command::Optimise;
  if (merge->parsed()) commandLine.command = CommandLine::Command::Merge;
  std::optional<std::string> error;
  if (scan->parsed()) {
    commandLine.command = CommandLine::Command::Scan;
    // MODEL doubles as the base of the rebuild. It is copied whether or not --build was given;
    // rebuild tells the command which of the two ways to use it.
    commandLine.scan.build.base = commandLine.scan.model;
    commandLine.scan.rebuild = scan->count("--build") > 0;
    if (commandLine.scan.rebuild) error = ParseRebuild(rebuildText, commandLine.scan.build);
  }
  if (ensemble->parsed()) {
    // The ensemble's own parser is passed along with its own texts, since CompleteBuild asks the
    // parser which topology options were given. The seed is left empty, as this parser has no
    // --seed.
    commandLine.command = CommandLine::Command::Ensemble;
    error = CompleteBuild(*ensemble, ensembleTexts, commandLine.ensemble.build);
  }
  // Shared by scan and ensemble. The command is already set at this point, so the returned exit
  // code is what keeps the caller from running it with incomplete settings.
  if (error) {
    messages.ShowError(*error);
    return kExitUsage;
  }
  if (build->parsed()) {
    commandLine.command = CommandLine::Command::Build;
    // The last step for build: the grid size, the requests and the seed are read from the texts
    // here, so a misspelt distribution or size ends as a usage error before the base file is
    // opened.
    if (auto error = CompleteBuild(*build, texts, commandLine.build)) {
      messages.ShowError(*error);
      return kExitUsage;
    }
  }
  return std::nullopt;
}

}  // namespace plexa::cli
