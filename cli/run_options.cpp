/*
 * Turns command-line options and the model file's settings into one checked RunRequest, or into
 * the message for the user. The time course and the steady state each have a resolver that lets a
 * given option win over the file and then checks the merged values, so a bad value is caught
 * whichever source it came from. ResolvePointRun picks one of the two and narrows its result to
 * one thread.
 */
#include "cli/run_options.h"

#include <fmt/format.h>

#include <cmath>

#include "fitting/steady_state_settings.h"
#include "modelfile/simulation_settings.h"

namespace plexa::cli {
namespace {

// The output times are listed before the run; ten million rows is far
// beyond any table worth writing.
constexpr int kMostPoints = 10000000;
// As plexa steady without --max-time.
constexpr double kSteadyMaxTime = 1e6;

}  // namespace

// The match is exact, so "Auto" or an empty name gives nothing, and the resolvers turn that into
// their usage message.
std::optional<LinearSolverKind> SolverKind(const std::string& name) {
  if (name == "auto") return LinearSolverKind::Automatic;
  if (name == "direct") return LinearSolverKind::Direct;
  if (name == "krylov") return LinearSolverKind::Krylov;
  return std::nullopt;
}

std::variant<RunRequest, std::string> ResolveTimeCourse(const TimeCourseOptions& options,
                                                        const SimulationSettings& file) {
  const std::optional<LinearSolverKind> solver = SolverKind(options.solver);
  if (!solver) return "--solver must be auto, direct or krylov";
  // A given option wins even when it is 0; value_or falls back to the file only when the option
  // was left out.
  const double endTime = options.endTime.value_or(file.endTime);
  const int points = options.points.value_or(file.points);
  RunRequest request;
  IntegrationSettings& integration = request.integration;
  integration.relativeTolerance = options.relativeTolerance.value_or(file.relativeTolerance);
  integration.absoluteTolerance = options.absoluteTolerance.value_or(file.absoluteTolerance);
  // --atol means exactly the tolerance of every amount; the file's value
  // is scaled to the model.
  integration.scaleAbsoluteTolerance = !options.absoluteTolerance;
  integration.threads = options.threads;
  integration.maxOrder = file.bdfMaxOrder;
  integration.maxSteps = options.maxSteps;
  integration.solver = *solver;
  // Written as a negated comparison so that NaN is refused too: NaN > 0 is false, while a plain
  // endTime <= 0 would let it through.
  if (!(endTime > 0) || !std::isfinite(endTime)) {
    return fmt::format("the end time must be above 0, not {} (--end or EndTime)", endTime);
  }
  // Checked before the schedule is made, so an excessive count never reaches OutputSchedule. 0 is
  // accepted.
  if (points < 0 || points > kMostPoints) return fmt::format("--points must be 0 to {}", kMostPoints);
  // A relative tolerance of 1 or more asks for no correct digit at all: the
  // solver's error test would pass whatever it computed.
  if (!(integration.relativeTolerance >= 0 && integration.relativeTolerance < 1) ||
      !(integration.absoluteTolerance >= 0 && std::isfinite(integration.absoluteTolerance)) ||
      integration.relativeTolerance + integration.absoluteTolerance == 0) {
    return "the tolerances must be 0 or more, the relative one below 1 and the absolute one finite, and not both 0 "
           "(--rtol, --atol)";
  }
  request.schedule = OutputSchedule::Regular(endTime, points, file.outputTimeZero);
  return request;
}

std::variant<RunRequest, std::string> ResolveSteadyState(const TimeCourseOptions& options,
                                                         const SimulationSettings& file) {
  const std::optional<LinearSolverKind> solver = SolverKind(options.solver);
  if (!solver) return "--solver must be auto, direct or krylov";
  RunRequest request;
  request.steady = true;
  SteadyStateSettings& settings = request.steadyState;
  // The file's settings go in first because the lines below overwrite some of them; called later,
  // this could undo the options.
  if (auto error = SteadySettingsFromFile(file, settings)) return *error;
  settings.maxTime = kSteadyMaxTime;
  IntegrationSettings& integration = settings.integration;
  // Set only when given, so that otherwise the tolerance already in the settings stands.
  if (options.relativeTolerance) integration.relativeTolerance = *options.relativeTolerance;
  if (options.absoluteTolerance) integration.absoluteTolerance = *options.absoluteTolerance;
  // As in a time course: a tolerance given on the command line is used as it is, without scaling
  // to the model.
  integration.scaleAbsoluteTolerance = !options.absoluteTolerance;
  integration.solver = *solver;
  integration.threads = options.threads;
  if (!(settings.resolution > 0) || !std::isfinite(settings.resolution)) {
    return fmt::format("the file's SSResoltion={} must be a finite number above 0", settings.resolution);
  }
  // One tolerance may be 0 as long as the other is not: 0 and 1e-9 pass, 0 and 0 are refused. The
  // negated comparisons refuse NaN as well.
  if (!(integration.relativeTolerance >= 0) || !(integration.absoluteTolerance >= 0) ||
      integration.relativeTolerance + integration.absoluteTolerance == 0) {
    return "the tolerances must be 0 or more, and not both 0 (--rtol, --atol)";
  }
  return request;
}

std::variant<RunRequest, std::string> ResolvePointRun(const TimeCourseOptions& options, bool steady,
                                                      const SimulationSettings& file) {
  std::variant<RunRequest, std::string> request =
      steady ? ResolveSteadyState(options, file) : ResolveTimeCourse(options, file);
  if (auto* resolved = std::get_if<RunRequest>(&request)) {
    // Both settings are narrowed, whichever kind of run was asked for, so the caller needs no case
    // of its own. A message passes through unchanged.
    resolved->integration.threads = 1;
    resolved->steadyState.integration.threads = 1;
  }
  return request;
}

}  // namespace plexa::cli
