/*
 * Turns the way a time course ended into a Status: an empty success for a completed run, otherwise
 * a failure whose text is built from the outcome's time, step and detail.
 */
#include "simulation/time_course.h"

#include <fmt/format.h>

#include "model/check.h"
#include "model/model.h"

namespace plexa {

Status TimeCourseStatus(const TimeCourseOutcome& outcome, const Model& model) {
  using End = TimeCourseOutcome::End;
  switch (outcome.end) {
    case End::Completed:
      return {};
    case End::RateNotFinite:
      // The outcome must carry a real step index here, since the default of -1 lies outside
      // model.steps.
      return Status::Failure(
          fmt::format("the rate of step {} is not finite at time {}", model.steps[outcome.step].name, outcome.time));
    case End::SolverFailed:
      return Status::Failure(fmt::format("the integration failed at time {}: {}", outcome.time, outcome.detail));
    case End::Interrupted:
      return Status::Failure(fmt::format("interrupted at time {}", outcome.time));
    case End::RecordFailed:
      return Status::Failure(fmt::format("the state of time {} was not recorded", outcome.time));
    case End::OutOfResources:
      return Status::Failure(fmt::format("the simulation stopped at time {}: {}", outcome.time, outcome.detail));
  }
  // Every case above returns, so only a value outside the enumeration gets here.
  CheckFailed(__FILE__, __LINE__, "a time course ends in one of TimeCourseOutcome's states");
}

}  // namespace plexa
