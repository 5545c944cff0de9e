/*
 * Checks how ScanGrid::Make turns axes into numbered points, or into an error text when the axes
 * do not fit together or give too many points.
 */
#include "fitting/scan_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace plexa {
namespace {

// A dependent axis takes its leader's position, not a dimension of its own.
TEST(ScanGridTest, DependentAxesMoveWithTheirLeader) {
  // Axis b names axis 0 as its leader, so only a and c span the grid: 3 * 2 = 6 points, with c
  // changing fastest. Point 3 is a's second and c's second position: 2, 100, 1, as b is spaced
  // logarithmically.
  std::vector<ScanAxis> axes = {{"a", 1, 3, 3, false, -1}, {"b", 10, 1000, 3, true, 0}, {"c", 0, 1, 2, false, -1}};
  std::variant<ScanGrid, std::string> made = ScanGrid::Make(axes);
  ASSERT_TRUE(std::holds_alternative<ScanGrid>(made)) << std::get<std::string>(made);
  const ScanGrid& grid = std::get<ScanGrid>(made);
  ASSERT_EQ(grid.PointCount(), 6);
  EXPECT_EQ(grid.Values(0), (std::vector<double>{1, 10, 0}));
  EXPECT_EQ(grid.Values(1), (std::vector<double>{1, 10, 1}));
  EXPECT_EQ(grid.Values(3)[0], 2);
  EXPECT_NEAR(grid.Values(3)[1], 100, 1e-12);
  EXPECT_EQ(grid.Values(5), (std::vector<double>{3, 1000, 1}));

  // A follower needs as many positions as its leader, here 3.
  axes[1].count = 4;
  ASSERT_TRUE(std::holds_alternative<std::string>(ScanGrid::Make(axes)));
  EXPECT_NE(std::get<std::string>(ScanGrid::Make(axes)).find("moves with a"), std::string::npos);
}

TEST(ScanGridTest, RefusesMorePointsThanItRuns) {
  // Three independent axes make 1000 * 1000 * 1000 points.
  const std::vector<ScanAxis> axes(3, ScanAxis{"x", 0, 1, 1000, false, -1});
  const std::variant<ScanGrid, std::string> made = ScanGrid::Make(axes);
  ASSERT_TRUE(std::holds_alternative<std::string>(made));
  EXPECT_NE(std::get<std::string>(made).find("more than"), std::string::npos);
}

}  // namespace
}  // namespace plexa
