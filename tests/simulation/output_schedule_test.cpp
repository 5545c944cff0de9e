/*
 * Checks how regular table times and one added single time merge into a single ascending list,
 * with flags per entry telling which of the two each time serves.
 */
#include "simulation/output_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace plexa {
namespace {

// Times, and per time whether it is the table's and the picture's.
struct Expected {
  std::vector<double> times;
  std::vector<bool> table;
  std::vector<bool> single;
};

// The times are asserted first because a mismatch returns from this helper, so the flags are
// indexed only when both lists have the same length.
void ExpectSchedule(const OutputSchedule& schedule, const Expected& expected) {
  ASSERT_EQ(schedule.Times(), expected.times);
  for (std::size_t k = 0; k < expected.times.size(); ++k) {
    EXPECT_EQ(schedule.IsTableTime(k), expected.table[k]) << "time " << expected.times[k];
    EXPECT_EQ(schedule.IsSingleTime(k), expected.single[k]) << "time " << expected.times[k];
  }
}

TEST(OutputScheduleTest, RegularIntervalsEndExactlyAtTheEnd) {
  // 0.1 * 3 / 3 is not 0.1 in every rounding; the last time must be.
  const OutputSchedule schedule = OutputSchedule::Regular(0.1, 3, true);
  ASSERT_EQ(schedule.Size(), 4u);
  EXPECT_EQ(schedule.Times().front(), 0);
  EXPECT_EQ(schedule.EndTime(), 0.1);
  // With 0 intervals only the end time remains, even though the start is asked for.
  EXPECT_EQ(OutputSchedule::Regular(7, 0, true).Times(), std::vector<double>{7});
  EXPECT_EQ(OutputSchedule::Regular(4, 2, false).Times(), (std::vector<double>{2, 4}));
}

TEST(OutputScheduleTest, ASingleTimeJoinsAnEqualTableTimeOrStandsAlone) {
  OutputSchedule between = OutputSchedule::Regular(4, 2, true);
  between.AddSingleTime(3);
  // 3 falls between 2 and 4, so it takes index 2 and moves 4, with its table flag, to index 3.
  ExpectSchedule(between, {{0, 2, 3, 4}, {true, true, false, true}, {false, false, true, false}});
  EXPECT_EQ(between.TableTimes(), (std::vector<double>{0, 2, 4}));

  OutputSchedule equal = OutputSchedule::Regular(4, 2, true);
  equal.AddSingleTime(2);
  // 2 is already a table time: the size stays 3 and index 1 carries both flags.
  ExpectSchedule(equal, {{0, 2, 4}, {true, true, true}, {false, true, false}});

  OutputSchedule atStart = OutputSchedule::Regular(4, 2, false);
  atStart.AddSingleTime(0);
  // The table here starts at 2, so 0 goes in front as a single time only.
  ExpectSchedule(atStart, {{0, 2, 4}, {false, true, true}, {true, false, false}});
}

}  // namespace
}  // namespace plexa
