#include "model/column_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace plexa {
namespace {

std::vector<int32_t> Drained(ColumnLists& lists, int32_t column) {
  std::vector<int32_t> rows;
  lists.Drain(column, [&](int32_t row) { rows.push_back(row); });
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Lists around the chunk size, drained and grown again, each next to a
// neighbour that must stay untouched: a drain that loses, repeats or leaks
// a row between chunks, or leaves one behind, shows here.
TEST(ColumnLists, DrainVisitsExactlyTheRowsHeldAndEmpties) {
  for (const int32_t length : {0, 1, 6, 7, 8, 14, 15, 40}) {
    SCOPED_TRACE("length " + std::to_string(length));
    ColumnLists lists({2, 1, 0});
    lists.Place(0, 1000);
    lists.Place(0, 1001);
    lists.Place(1, 2000);
    std::vector<int32_t> expected = {1000, 1001};
    std::vector<int32_t> neighbour = {2000};
    for (int32_t row = 0; row < length; ++row) {
      lists.Add(0, row);
      lists.Add(1, 3000 + row);
      expected.push_back(row);
      neighbour.push_back(3000 + row);
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(Drained(lists, 0), expected);
    ASSERT_EQ(Drained(lists, 0), std::vector<int32_t>{});

    expected.clear();
    for (int32_t row = 0; row < length + 9; ++row) {
      lists.Add(0, 500 + row);
      expected.push_back(500 + row);
    }
    ASSERT_EQ(Drained(lists, 0), expected);
    EXPECT_EQ(Drained(lists, 1), neighbour);
  }
}

// A drained column still bounds the starting rows of the column before it.
TEST(ColumnLists, DrainedNeighboursLeaveTheStartingRowsInPlace) {
  ColumnLists lists({2, 3, 0, 1, 0});
  lists.Place(0, 10);
  lists.Place(1, 20);
  lists.Place(0, 11);
  lists.Place(3, 40);
  lists.Place(1, 21);
  lists.Place(1, 22);
  EXPECT_EQ(Drained(lists, 3), std::vector<int32_t>{40});
  EXPECT_EQ(Drained(lists, 1), (std::vector<int32_t>{20, 21, 22}));
  lists.Release(2);
  EXPECT_EQ(Drained(lists, 0), (std::vector<int32_t>{10, 11}));
  for (const int32_t column : {0, 1, 2, 3}) EXPECT_EQ(Drained(lists, column), std::vector<int32_t>{});
}

TEST(ColumnLists, ReleasedColumnsGiveTheirPlacesToOthers) {
  ColumnLists lists({1, 0, 0, 0});
  lists.Place(0, 7);
  for (int32_t row = 0; row < 20; ++row) lists.Add(0, row);
  lists.Release(0);
  EXPECT_EQ(Drained(lists, 0), std::vector<int32_t>{});
  std::vector<int32_t> expected;
  for (int32_t row = 0; row < 20; ++row) {
    lists.Add(row % 2 == 0 ? 1 : 2, row);
    if (row % 2 == 0) expected.push_back(row);
  }
  EXPECT_EQ(Drained(lists, 1), expected);
  EXPECT_EQ(Drained(lists, 2).size(), 10U);
}

}  // namespace
}  // namespace plexa
