// optdll-run: loads one optimisation plug-in, minimises a built-in problem
// with it and prints the progress values and the result, so a plug-in can be
// tried without the simulator.
//
//   optdll-run PLUGIN.so [rosenbrock|bowl|decay]
//   optdll-run --help

#include <dlfcn.h>
#include <fmt/core.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/exit_codes.h"
#include "optdll.h"

namespace {

// A problem with a residual form: the objective is the sum of squared
// residuals, which least-squares plug-ins use directly.
struct Problem {
  const char* name;
  const char* description;
  std::vector<double> start;
  std::vector<double> lower;
  std::vector<double> upper;
  int residualCount;
  void (*residuals)(const double* x, double* r);
};

void RosenbrockResiduals(const double* x, double* r) {
  r[0] = 10.0 * (x[1] - x[0] * x[0]);
  r[1] = 1.0 - x[0];
}

void BowlResiduals(const double* x, double* r) {
  r[0] = x[0] - 3.0;
  r[1] = 2.0 * (x[1] + 1.0);
}

// y = a exp(-k t) sampled at t = 0..9 with a = 5, k = 0.3.
void DecayResiduals(const double* x, double* r) {
  for (int t = 0; t < 10; ++t) r[t] = 5.0 * std::exp(-0.3 * t) - x[0] * std::exp(-x[1] * t);
}

const Problem kProblems[] = {
    {"rosenbrock", "Rosenbrock's valley, minimum 0 at (1, 1)", {-1.2, 1.0}, {-5.0, -5.0}, {5.0, 5.0}, 2,
     RosenbrockResiduals},
    {"bowl", "an elliptic bowl, minimum 0 at (3, -1)", {-1.0, 2.0}, {-10.0, -10.0}, {10.0, 10.0}, 2, BowlResiduals},
    {"decay", "fit of a exp(-k t) to exact data, minimum 0 at (5, 0.3)", {3.0, 0.1}, {0.1, 0.01}, {100.0, 5.0}, 10,
     DecayResiduals},
};

// The host side: parameter storage and the functions the plug-in calls.
const Problem* g_problem = nullptr;
std::vector<double> g_values;
long g_evaluations = 0;
long g_reports = 0;

double SumOfSquares(const double* r, int count) {
  double sum = 0.0;
  for (int i = 0; i < count; ++i) sum += r[i] * r[i];
  return sum;
}

double Objective() {
  ++g_evaluations;
  std::vector<double> r(g_problem->residualCount);
  g_problem->residuals(g_values.data(), r.data());
  return SumOfSquares(r.data(), g_problem->residualCount);
}

double Residuals(double* r) {
  ++g_evaluations;
  g_problem->residuals(g_values.data(), r);
  return SumOfSquares(r, g_problem->residualCount);
}

int Progress(double objective) {
  ++g_reports;
  fmt::print("progress {:4}: {:.10g}\n", g_reports, objective);
  return 0;
}

template <typename Function>
Function Resolve(void* library, const char* name) {
  void* address = dlsym(library, name);
  if (address == nullptr) {
    fmt::print(stderr, "optdll-run: the library does not export {}\n", name);
    std::exit(plexa::cli::kExitFailed);
  }
  return reinterpret_cast<Function>(address);
}

void PrintUsage(std::FILE* out) {
  fmt::print(out,
             "usage: optdll-run PLUGIN.so [PROBLEM]\n"
             "Minimises PROBLEM (rosenbrock by default) with the optimisation plug-in PLUGIN.so and prints\n"
             "each progress value and the result.\n"
             "problems:\n");
  for (const Problem& problem : kProblems) fmt::print(out, "  {:12} {}\n", problem.name, problem.description);
  fmt::print(out, "example:\n  optdll-run build/lib/dampfit.so decay\n");
}

int UsageError() {
  PrintUsage(stderr);
  return plexa::cli::kExitUsage;
}

bool AsksForHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && AsksForHelp(argv[1])) {
    PrintUsage(stdout);
    return plexa::cli::kExitSuccess;
  }
  if (argc < 2 || argc > 3) return UsageError();
  const std::string_view problemName = argc == 3 ? argv[2] : "rosenbrock";
  for (const Problem& problem : kProblems) {
    if (problemName == problem.name) g_problem = &problem;
  }
  if (g_problem == nullptr) {
    fmt::print(stderr, "optdll-run: unknown problem '{}'\n", problemName);
    return UsageError();
  }

  // dlopen searches the library path for a bare name; a path is meant here.
  std::string path = argv[1];
  if (path.find('/') == std::string::npos) path = "./" + path;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    fmt::print(stderr, "optdll-run: cannot load {}: {}\n", path, dlerror());
    return plexa::cli::kExitFailed;
  }

  const auto init = Resolve<OptDLLInitFn>(library, "OptDLLInit");
  const auto name = Resolve<OptDLLNameFn>(library, "OptDLLName");
  const auto version = Resolve<OptDLLVersionFn>(library, "OptDLLVersion");
  const auto parameterNumber = Resolve<OptDLLParameterNumberFn>(library, "OptDLLParameterNumber");
  const auto parameterName = Resolve<OptDLLParameterNameFn>(library, "OptDLLParameterName");
  const auto setMethodParameter = Resolve<OptDLLSetMethodParameterFn>(library, "OptDLLSetMethodParameter");
  const auto routines = Resolve<OptDLLRoutinesFn>(library, "OptDLLRoutines");
  void* createArrays = Resolve<void*>(library, "OptDLLCreateArrays");
  const auto setOptParam = Resolve<OptDLLSetOptParamFn>(library, "OptDLLSetOptParam");
  const auto setCallback = Resolve<OptDLLSetCallbackFn>(library, "OptDLLSetCallback");
  const auto optimise = Resolve<OptDLLOptimiseFn>(library, "OptDLLOptimise");
  const auto solveLsq = Resolve<OptDLLSolveLsqFn>(library, "OptDLLSolveLsq");
  const auto getOptParameter = Resolve<OptDLLGetOptParameterFn>(library, "OptDLLGetOptParameter");
  const auto getObjF = Resolve<OptDLLGetObjFFn>(library, "OptDLLGetObjF");
  const auto clearMemory = Resolve<OptDLLClearMemoryFn>(library, "OptDLLClearMemory");

  init();
  char text[64] = {};
  name(text);
  fmt::print("method {} (version {})\n", text, version());
  const bool leastSquares = (routines() & 2) != 0;
  for (int i = 0; i < parameterNumber(); ++i) {
    parameterName(i, text);
    // The random search has no default number of samples.
    if (std::strcmp(text, "Iterations") == 0) setMethodParameter(i, 2000.0);
    fmt::print("  method parameter {}: {}\n", i, text);
  }
  fmt::print("problem {}: {}\n", g_problem->name, g_problem->description);

  const int n = static_cast<int>(g_problem->start.size());
  const int code = leastSquares
                       ? reinterpret_cast<OptDLLCreateArraysLsqFn>(createArrays)(n, 0, g_problem->residualCount)
                       : reinterpret_cast<OptDLLCreateArraysFn>(createArrays)(n, 0);
  if (code != 0) {
    fmt::print(stderr, "optdll-run: OptDLLCreateArrays failed with code {}\n", code);
    return plexa::cli::kExitFailed;
  }
  g_values = g_problem->start;
  std::vector<OptParamRecord> records(n);
  for (int i = 0; i < n; ++i) {
    OptParamRecord& record = records[i];
    std::memset(&record, 0, sizeof record);
    record.valueRef = &g_values[i];
    record.lowerKind = BoundFixed;
    record.lowerValue = g_problem->lower[i];
    record.upperKind = BoundFixed;
    record.upperValue = g_problem->upper[i];
    setOptParam(i, &record);
  }
  setCallback(Progress);

  const int result = leastSquares ? solveLsq(Residuals) : optimise(Objective);
  fmt::print("{} returned {} after {} evaluations\n", leastSquares ? "OptDLLSolveLsq" : "OptDLLOptimise", result,
             g_evaluations);
  fmt::print("objective {:.10g}\n", getObjF());
  for (int i = 0; i < n; ++i) fmt::print("x[{}] = {:.10g}\n", i, getOptParameter(i));
  clearMemory();
  dlclose(library);
  return plexa::cli::kExitSuccess;
}
