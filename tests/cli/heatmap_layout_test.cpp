/*
 * Checks how LayOutHeatmap finds the copies of one metabolite by name and gives each a cell, on
 * models that hold little but names. Cells count from 0, row by row, and cells[i] and
 * metabolites[i] describe the same copy. Success returns nullopt, a refusal its message.
 */
#include "cli/heatmap_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/model.h"

namespace plexa::cli {
namespace {

Model WithMetabolites(const std::vector<std::string>& names) {
  Model model;
  model.metaboliteCount = static_cast<int32_t>(names.size());
  model.metabolites.resize(names.size());
  for (std::size_t m = 0; m < names.size(); ++m) model.metabolites[m].name = names[m];
  return model;
}

// A soup is drawn as a square, so that each of its units, up to the
// largest soup, gets a visible cell of its own.
TEST(HeatmapLayoutTest, SoupsAreLaidOutAsASquare) {
  struct Case {
    int units;
    int rows;
    int columns;
  };
  // Columns are the square root rounded up, rows as many as then needed: 16385 units take 129
  // columns, since 128 x 128 holds only 16384.
  const Case cases[] = {{1, 1, 1}, {2, 1, 2}, {4, 2, 2}, {5, 2, 3}, {10, 3, 4}, {16385, 128, 129}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    std::vector<std::string> names = {"A_ext", "B_1"};
    // Descending names make model order differ from cell order: of 5 units, A_5 comes first, as
    // metabolite 2, yet belongs in cell 4.
    for (int n = c.units; n >= 1; --n) names.push_back("A_" + std::to_string(n));
    HeatmapLayout layout;
    ASSERT_EQ(LayOutHeatmap(WithMetabolites(names), "A", layout), std::nullopt);
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_EQ(layout.columns, c.columns);
    ASSERT_EQ(layout.cells.size(), static_cast<std::size_t>(c.units));
    // Unit n in cell n - 1, row by row.
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
      const int unit = c.units - static_cast<int>(i);
      EXPECT_EQ(layout.cells[i], unit - 1);
      EXPECT_EQ(layout.metabolites[i], static_cast<int32_t>(i + 2));
    }
  }
}

TEST(HeatmapLayoutTest, GridsKeepTheirCellsAndOddNamesAreRefused) {
  HeatmapLayout layout;
  ASSERT_EQ(LayOutHeatmap(WithMetabolites({"A_1,1", "A_2,3", "A_ext"}), "A", layout), std::nullopt);
  EXPECT_EQ(layout.rows, 2);
  EXPECT_EQ(layout.columns, 3);
  // A_2,3 lands in (2 - 1) * 3 + (3 - 1) = 5; cells without a copy are not listed.
  EXPECT_EQ(layout.cells, (std::vector<int64_t>{0, 5}));

  struct Case {
    std::vector<std::string> names;
    const char* error;
  };
  // The first two names lie one past a limit.
  const Case cases[] = {
      {{"A_1,1025"}, "--heatmap: the copies of A do not form a grid of at most 1024 x 1024 cells"},
      {{"A_16386"}, "--heatmap: the copies of A number more than 16385 units"},
      {{"A", "A_ext", "B_1"}, "--heatmap: the model has no copy of A in grid cells or soup units"},
  };
  for (const Case& c : cases) EXPECT_EQ(LayOutHeatmap(WithMetabolites(c.names), "A", layout), c.error);
}

}  // namespace
}  // namespace plexa::cli
