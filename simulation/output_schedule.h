#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plexa {

// The times at which a run hands its state over, ascending, and what each
// is for: a row of the table, the one time of a picture, or both. A run
// records exactly one state per time in this order, so an observer knows
// the k-th state's purpose by its position, never by comparing the time it
// is handed with a time it asked for.
class OutputSchedule {
 public:
  // N equal intervals of [0, end], with time 0 when timeZero; no interval
  // at all gives only the end state.
  static OutputSchedule Regular(double endTime, int64_t intervals, bool timeZero);
  // Each of times (ascending, none negative) a table time, as a task's data
  // give them.
  static OutputSchedule TableAt(std::vector<double> times);

  // Adds the single time of a picture (between 0 and the end): a table time
  // it equals takes that role too, any other becomes a time of its own.
  void AddSingleTime(double time);

  const std::vector<double>& Times() const { return times_; }
  std::size_t Size() const { return times_.size(); }
  double EndTime() const { return times_.empty() ? 0 : times_.back(); }
  bool IsTableTime(std::size_t k) const { return roles_[k] & kTable; }
  bool IsSingleTime(std::size_t k) const { return roles_[k] & kSingle; }
  // The table's times alone, in order.
  std::vector<double> TableTimes() const;

 private:
  static constexpr uint8_t kTable = 1;
  static constexpr uint8_t kSingle = 2;
  std::vector<double> times_;
  std::vector<uint8_t> roles_;
};

// Counts the states a run records against its schedule.
class ScheduleCursor {
 public:
  explicit ScheduleCursor(const OutputSchedule& schedule) : schedule_(&schedule) {}
  // The position of the state recorded now; each call moves on by one.
  std::size_t Next() { return next_++; }
  const OutputSchedule& Schedule() const { return *schedule_; }

 private:
  const OutputSchedule* schedule_;
  std::size_t next_ = 0;
};

}  // namespace plexa
