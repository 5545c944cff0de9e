#include "model/small_array.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/scatter.h"

namespace plexa {
namespace {

using Indices = SmallArray<int32_t, 2>;

std::vector<int32_t> Counting(std::size_t n) {
  std::vector<int32_t> values(n);
  for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<int32_t>(100 + i);
  return values;
}

Indices Filled(std::size_t n) {
  Indices array;
  const std::vector<int32_t> values = Counting(n);
  array.assign(values.begin(), values.end());
  return array;
}

TEST(SmallArrayTest, StaysInsideTheRecordUpToItsInlineCapacity) {
  static_assert(sizeof(SmallArray<int32_t, 2>) == 16);
  static_assert(sizeof(SmallArray<double, 2>) == 24);
  static_assert(sizeof(SmallArray<Scatter, 2>) == 40);
  const Indices one(1);
  EXPECT_EQ(one.capacity(), 2u);
  const Indices two{7, 8};
  EXPECT_EQ(two.capacity(), 2u);
  // The values live inside the object itself.
  EXPECT_GE(reinterpret_cast<const char*>(two.data()), reinterpret_cast<const char*>(&two));
  EXPECT_LT(reinterpret_cast<const char*>(two.data()), reinterpret_cast<const char*>(&two + 1));
  EXPECT_EQ(Filled(3).capacity(), 3u);
}

// Sizes on both sides of the inline capacity, so that copies and moves go
// inline -> inline, inline -> heap, heap -> inline and heap -> heap.
constexpr std::size_t kSizes[] = {0, 1, 2, 3, 5};

TEST(SmallArrayTest, CopiesAndMovesKeepTheValuesAndLeaveTheSourceUsable) {
  for (const std::size_t from : kSizes) {
    for (const std::size_t to : kSizes) {
      SCOPED_TRACE(testing::Message() << from << " values over " << to);
      const std::vector<int32_t> expected = Counting(from);
      const Indices source = Filled(from);

      Indices copied = Filled(to);
      copied = source;
      EXPECT_EQ(copied, expected);
      EXPECT_EQ(source, expected);

      Indices moving = source;
      Indices moved = Filled(to);
      moved = std::move(moving);
      EXPECT_EQ(moved, expected);
      moving = {1, 2, 3};  // a moved-from array takes new values
      EXPECT_EQ(moving, (std::vector<int32_t>{1, 2, 3}));

      Indices constructed(std::move(moved));
      EXPECT_EQ(constructed, expected);
    }
  }
}

TEST(SmallArrayTest, AssignReplacesTheContentsWithNCopies) {
  for (const std::size_t before : kSizes) {
    for (const std::size_t n : kSizes) {
      SCOPED_TRACE(testing::Message() << before << " values, then " << n << " copies");
      Indices array = Filled(before);
      array.assign(n, -4);
      EXPECT_EQ(array, std::vector<int32_t>(n, -4));
    }
  }
  // The value may be an element of the array itself.
  Indices array{9, 6};
  array.assign(4, array[1]);
  EXPECT_EQ(array, (std::vector<int32_t>{6, 6, 6, 6}));
}

TEST(SmallArrayTest, PushBackGrowsPastTheInlineSlots) {
  Indices array;
  std::vector<int32_t> expected;
  for (int32_t i = 0; i < 9; ++i) {
    array.push_back(i);
    expected.push_back(i);
    EXPECT_EQ(array, expected);
  }
  array.push_back(array[0]);  // an element of the array while it grows
  EXPECT_EQ(array.back(), 0);
  EXPECT_EQ(array.size(), 10u);
}

TEST(SmallArrayTest, EqualityComparesTheValuesOnly) {
  Indices shrunk = Filled(5);
  shrunk = {100, 101};  // keeps its heap room
  EXPECT_EQ(shrunk, Filled(2));
  EXPECT_NE(shrunk, Filled(3));
  EXPECT_NE(shrunk, (Indices{100, 102}));
  EXPECT_EQ((SmallArray<Scatter, 2>(2)), (std::vector<Scatter>(2)));
}

}  // namespace
}  // namespace plexa
