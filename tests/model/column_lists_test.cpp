#include "model/column_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace plexa {
namespace {

std::vector<int32_t> Pruned(ColumnLists& lists, int32_t column, const std::vector<int32_t>& dropped) {
  std::vector<int32_t> kept;
  lists.Prune(column, [&](int32_t row) {
    if (std::find(dropped.begin(), dropped.end(), row) != dropped.end()) return false;
    kept.push_back(row);
    return true;
  });
  std::sort(kept.begin(), kept.end());
  return kept;
}

// Lists around the chunk size, pruned down in steps and grown again, each
// next to a neighbour that must stay untouched: a prune that loses, repeats
// or leaks a row between chunks shows here.
TEST(ColumnLists, PruneKeepsExactlyTheRowsAsked) {
  for (const int32_t length : {0, 1, 6, 7, 8, 14, 15, 40}) {
    SCOPED_TRACE("length " + std::to_string(length));
    ColumnLists lists({2, 1});
    lists.Place(0, 1000);
    lists.Place(0, 1001);
    lists.Place(1, 2000);
    std::vector<int32_t> expected = {1000, 1001};
    for (int32_t row = 0; row < length; ++row) {
      lists.Add(0, row);
      lists.Add(1, 3000 + row);
      expected.push_back(row);
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(Pruned(lists, 0, {}), expected);

    std::vector<int32_t> dropped = {1000};
    for (int32_t row = 0; row < length; row += 3) dropped.push_back(row);
    std::erase_if(expected, [&](int32_t row) { return std::find(dropped.begin(), dropped.end(), row) != dropped.end(); });
    ASSERT_EQ(Pruned(lists, 0, dropped), expected);
    ASSERT_EQ(Pruned(lists, 0, {}), expected);

    for (int32_t row = 0; row < 9; ++row) {
      lists.Add(0, 500 + row);
      expected.push_back(500 + row);
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(Pruned(lists, 0, {}), expected);
    ASSERT_EQ(Pruned(lists, 0, expected), std::vector<int32_t>{});
    EXPECT_EQ(Pruned(lists, 1, {}).size(), static_cast<std::size_t>(length + 1));
  }
}

TEST(ColumnLists, ReleasedColumnsGiveTheirPlacesToOthers) {
  ColumnLists lists({1, 0, 0});
  lists.Place(0, 7);
  for (int32_t row = 0; row < 20; ++row) lists.Add(0, row);
  lists.Release(0);
  EXPECT_EQ(Pruned(lists, 0, {}), std::vector<int32_t>{});
  std::vector<int32_t> expected;
  for (int32_t row = 0; row < 20; ++row) {
    lists.Add(row % 2 == 0 ? 1 : 2, row);
    if (row % 2 == 0) expected.push_back(row);
  }
  EXPECT_EQ(Pruned(lists, 1, {}), expected);
  EXPECT_EQ(Pruned(lists, 2, {}).size(), 10U);
}

}  // namespace
}  // namespace plexa
