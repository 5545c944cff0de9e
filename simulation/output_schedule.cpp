/*
 * Builds the ascending list of output times together with a parallel list of role bits, which
 * every change keeps at the same length.
 */
#include "simulation/output_schedule.h"

#include <algorithm>
#include <utility>

#include "model/check.h"

namespace plexa {

OutputSchedule OutputSchedule::Regular(double endTime, int64_t intervals, bool timeZero) {
  OutputSchedule schedule;
  if (intervals == 0) {
    schedule.times_ = {endTime};
  } else {
    schedule.times_.reserve(static_cast<std::size_t>(intervals) + (timeZero ? 1 : 0));
    if (timeZero) schedule.times_.push_back(0);
    for (int64_t k = 1; k <= intervals; ++k) {
      // The last time is set to endTime itself, free of rounding. An end of 10 in 4 intervals
      // gives 2.5, 5, 7.5 and 10.
      schedule.times_.push_back(k == intervals ? endTime : endTime * static_cast<double>(k) / static_cast<double>(intervals));
    }
  }
  schedule.roles_.assign(schedule.times_.size(), kTable);
  return schedule;
}

OutputSchedule OutputSchedule::TableAt(std::vector<double> times) {
  PLEXA_CHECK(std::is_sorted(times.begin(), times.end()), "the times of a schedule ascend");
  OutputSchedule schedule;
  schedule.times_ = std::move(times);
  schedule.roles_.assign(schedule.times_.size(), kTable);
  return schedule;
}

void OutputSchedule::AddSingleTime(double time) {
  // With table times 0, 5 and 10, adding 5 gives the entry at index 1 both roles, while adding 7
  // inserts a new entry at index 2. Later positions then shift, so times are added before a run
  // starts counting.
  const auto at = std::lower_bound(times_.begin(), times_.end(), time);
  const std::size_t k = static_cast<std::size_t>(at - times_.begin());
  if (at != times_.end() && !(time < *at)) {
    roles_[k] |= kSingle;
    return;
  }
  times_.insert(at, time);
  roles_.insert(roles_.begin() + static_cast<std::ptrdiff_t>(k), kSingle);
}

std::vector<double> OutputSchedule::TableTimes() const {
  std::vector<double> table;
  for (std::size_t k = 0; k < times_.size(); ++k) {
    if (IsTableTime(k)) table.push_back(times_[k]);
  }
  return table;
}

}  // namespace plexa
