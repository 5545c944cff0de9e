// optdll-run: loads one optimisation plug-in, minimises a built-in problem
// with it and prints the progress values and the result, so a plug-in can be
// tried without the simulator.
//
//   optdll-run PLUGIN.so [rosenbrock|bowl|decay]
//   optdll-run --help

#include <dlfcn.h>
#include <fmt/core.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "cli/exit_codes.h"
#include "optplugins/host/plugin_exports.h"
#include "optplugins/host/test_problems.h"

namespace {

using plexa::optplugin::PluginExports;
using plexa::optplugin::TestProblem;

// The host side: parameter storage and the functions the plug-in calls.
const TestProblem* g_problem = nullptr;
// The current trial point. The plug-in gets the address of each element and changes the values in
// place, which is why Objective and Residuals take no point as an argument.
std::vector<double> g_values;
long g_evaluations = 0;
long g_reports = 0;

double Objective() {
  ++g_evaluations;
  return g_problem->SumOfSquares(g_values);
}

// The plug-in supplies r with room for residualCount values. They are written straight into its
// array, and their sum of squares is returned.
double Residuals(double* r) {
  ++g_evaluations;
  const std::span<double> residuals(r, g_problem->residualCount);
  g_problem->residuals(g_values, residuals);
  double sum = 0.0;
  for (const double value : residuals) sum += value * value;
  return sum;
}

int Progress(double objective) {
  ++g_reports;
  fmt::print("progress {:4}: {:.10g}\n", g_reports, objective);
  return 0;
}

void PrintUsage(std::FILE* out) {
  fmt::print(out,
             "usage: optdll-run PLUGIN.so [PROBLEM]\n"
             "Minimises PROBLEM (rosenbrock by default) with the optimisation plug-in PLUGIN.so and prints\n"
             "each progress value and the result.\n"
             "problems:\n");
  for (const TestProblem* problem : plexa::optplugin::kTestProblems) {
    fmt::print(out, "  {:12} {}\n", problem->name, problem->description);
  }
  fmt::print(out, "example:\n  optdll-run build/lib/dampfit.so decay\n");
}

int UsageError() {
  PrintUsage(stderr);
  return plexa::cli::kExitUsage;
}

bool AsksForHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

}  // namespace

int main(int argc, char** argv) {
  // Help is recognised only as the sole argument; otherwise the first argument is taken as the
  // plug-in.
  if (argc == 2 && AsksForHelp(argv[1])) {
    PrintUsage(stdout);
    return plexa::cli::kExitSuccess;
  }
  if (argc < 2 || argc > 3) return UsageError();
  const std::string_view problemName = argc == 3 ? argv[2] : "rosenbrock";
  for (const TestProblem* problem : plexa::optplugin::kTestProblems) {
    if (problemName == problem->name) g_problem = problem;
  }
  if (g_problem == nullptr) {
    fmt::print(stderr, "optdll-run: unknown problem '{}'\n", problemName);
    return UsageError();
  }

  // dlopen searches the library path for a bare name; a path is meant here.
  std::string path = argv[1];
  if (path.find('/') == std::string::npos) path = "./" + path;
  // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not in the middle
  // of a solve.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    fmt::print(stderr, "optdll-run: cannot load {}: {}\n", path, dlerror());
    return plexa::cli::kExitFailed;
  }

  PluginExports plugin;
  // An empty string means that every export was found. Nothing in plugin may be called before this
  // check.
  if (const std::string missing = plexa::optplugin::ResolveExports(library, plugin); !missing.empty()) {
    fmt::print(stderr, "optdll-run: the library does not export {}\n", missing);
    return plexa::cli::kExitFailed;
  }

  plugin.Init();
  char text[64] = {};
  plugin.WriteName(text);
  fmt::print("method {} (version {})\n", text, plugin.Version());
  // Bit value 2 selects the least-squares routine: 3 & 2 is nonzero and leads to SolveLsq, while 1
  // & 2 is 0 and leads to Optimise. A plug-in with both bits set is thus run on the residuals.
  const bool leastSquares = (plugin.Routines() & 2) != 0;
  for (int i = 0; i < plugin.ParameterNumber(); ++i) {
    plugin.ParameterName(i, text);
    // The random search has no default number of samples.
    if (std::strcmp(text, "Iterations") == 0) plugin.SetMethodParameter(i, 2000.0);
    fmt::print("  method parameter {}: {}\n", i, text);
  }
  fmt::print("problem {}: {}\n", g_problem->name, g_problem->description);

  const int n = static_cast<int>(g_problem->start.size());
  const int code = plugin.CreateArrays(n, 0, g_problem->residualCount);
  if (code != 0) {
    fmt::print(stderr, "optdll-run: OptDLLCreateArrays failed with code {}\n", code);
    return plexa::cli::kExitFailed;
  }
  // Must come before the addresses are taken below, since assigning to the vector later could move
  // its storage and leave the plug-in with dangling pointers.
  g_values = g_problem->start;
  // Sized once and kept until main ends, so the record addresses stay valid throughout the solve.
  std::vector<OptParamRecord> records(n);
  for (int i = 0; i < n; ++i) {
    OptParamRecord& record = records[i];
    // Clears the fields that are not set below.
    std::memset(&record, 0, sizeof record);
    record.valueRef = &g_values[i];
    record.lowerKind = BoundFixed;
    record.lowerValue = g_problem->lower[i];
    record.upperKind = BoundFixed;
    record.upperValue = g_problem->upper[i];
    plugin.SetOptParam(i, &record);
  }
  plugin.SetCallback(Progress);

  // The result code is only printed: once the solve has run, the exit status is success whatever
  // the code.
  const int result = leastSquares ? plugin.SolveLsq(Residuals) : plugin.Optimise(Objective);
  fmt::print("{} returned {} after {} evaluations\n", leastSquares ? "OptDLLSolveLsq" : "OptDLLOptimise", result,
             g_evaluations);
  // The objective and the parameters are read back before ClearMemory.
  fmt::print("objective {:.10g}\n", plugin.GetObjF());
  for (int i = 0; i < n; ++i) fmt::print("x[{}] = {:.10g}\n", i, plugin.GetOptParameter(i));
  plugin.ClearMemory();
  // Comes last because the function pointers in plugin lead into the library and are invalid once
  // it is unloaded.
  dlclose(library);
  return plexa::cli::kExitSuccess;
}
