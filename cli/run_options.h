#pragma once

#include <optional>
#include <string>
#include <variant>

#include "simulation/model_run.h"

namespace plexa {
struct SimulationSettings;
}

namespace plexa::cli {

// The options of a time course that simulate, scan and ensemble share;
// each left out takes the model file's setting.
struct TimeCourseOptions {
  std::optional<double> endTime;
  std::optional<int> points;
  std::optional<double> relativeTolerance;
  std::optional<double> absoluteTolerance;
  long maxSteps = 1000000;
  std::string solver = "auto";
  // 0: the CPUs the process may use.
  int threads = 0;
};

// The linear solver --solver names; nothing for a name of none.
std::optional<LinearSolverKind> SolverKind(const std::string& name);

// The time course the options ask for over the file's settings (end time,
// intervals, time 0, tolerances, order); the message of the first value
// that cannot be used.
std::variant<RunRequest, std::string> ResolveTimeCourse(const TimeCourseOptions& options,
                                                        const SimulationSettings& file);

// A steady state's search with the file's settings (as plexa steady takes
// them), the tolerances and the solver of the options, the longest
// integration 1e6; the message of a setting that cannot be used.
std::variant<RunRequest, std::string> ResolveSteadyState(const TimeCourseOptions& options,
                                                         const SimulationSettings& file);

// The time course or steady state of one point of a scan or one
// realisation of an ensemble: as above, on one thread, since the points
// share the cores.
std::variant<RunRequest, std::string> ResolvePointRun(const TimeCourseOptions& options, bool steady,
                                                      const SimulationSettings& file);

}  // namespace plexa::cli
