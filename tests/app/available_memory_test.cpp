/*
 * Checks the reading of the available memory from meminfo text and the wording of byte counts,
 * each through a table of cases whose input is printed on failure.
 */
#include "app/available_memory.h"

#include <gtest/gtest.h>

namespace plexa {
namespace {

TEST(AvailableMemoryTest, ReadsTheMemAvailableLine) {
  struct Case {
    const char* meminfo;
    std::optional<int64_t> bytes;
  };
  const Case cases[] = {
      {"MemTotal:       24000000 kB\nMemFree:        22000000 kB\nMemAvailable:   23000000 kB\n",
       int64_t{23000000} * 1024},
      {"MemAvailable: 1 kB\n", 1024},
      // Old kernels have no such line; a damaged one is not guessed at.
      {"MemTotal:       24000000 kB\nMemFree:        22000000 kB\n", std::nullopt},
      {"MemAvailable:   lots kB\n", std::nullopt},
      {"MemAvailable:   1000 MB\n", std::nullopt},
      {"NotMemAvailable: 5 kB\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAvailableMemory(c.meminfo), c.bytes) << c.meminfo;
  // A system that yields no figure passes through the 1; a figure that is found has to be
  // positive.
  EXPECT_GT(AvailableMemoryBytes().value_or(1), 0);
}

TEST(AvailableMemoryTest, FiguresHaveThreeSignificantDigits) {
  struct Case {
    int64_t bytes;
    const char* text;
  };
  // The unit must suit the rounded figure: 999,499 bytes round to 999 kB, but 999,500 would round
  // to 1000 kB and are written as 1 MB. Units here step by 1000, unlike the 1024 bytes of a
  // meminfo kB.
  const Case cases[] = {{0, "0 bytes"},          {999, "999 bytes"},           {1500, "1.5 kB"},
                        {999'499, "999 kB"},     {999'500, "1 MB"},            {286'123'456, "286 MB"},
                        {8'200'000'000, "8.2 GB"}, {322'000'000'000'000, "322 TB"}};
  for (const Case& c : cases) EXPECT_EQ(FormatBytes(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace plexa
