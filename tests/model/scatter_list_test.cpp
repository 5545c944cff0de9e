/*
 * Checks that a scatter list behaves as a plain value: copies and moves keep the entries, a
 * moved-from list is empty and can be assigned again, and entries set back to the default compare
 * equal to ones never touched. Writes go through the non-const index operator, while std::as_const
 * picks the reading one.
 */
#include "model/scatter_list.h"

#include <gtest/gtest.h>

#include <utility>

namespace plexa {
namespace {

const Scatter Uniform20{ScatterDistribution::Uniform, 20};

// Each list of the table goes through every way of copying and moving it.
TEST(ScatterListTest, CopiesAndMovesKeepEveryEntry) {
  ScatterList untouched(3);
  ScatterList edited(3);
  edited[1] = Uniform20;
  ScatterList editedBack(2);
  editedBack[0] = Uniform20;
  editedBack[0] = Scatter{};
  for (const ScatterList* list : {&untouched, &edited, &editedBack}) {
    const ScatterList& source = *list;
    ScatterList copied(source);
    EXPECT_EQ(copied, source);
    // The target starts longer and with a non-default last entry, so a leftover from its old
    // contents would break the equality.
    ScatterList assigned(5);
    assigned[4] = Uniform20;
    assigned = source;
    EXPECT_EQ(assigned, source);
    ScatterList moving(source);
    ScatterList moved(std::move(moving));
    EXPECT_EQ(moved, source);
    EXPECT_EQ(moving.size(), 0u);
    moving = std::move(moved);
    EXPECT_EQ(moving, source);
  }
  EXPECT_EQ(std::as_const(edited)[1], Uniform20);
  EXPECT_EQ(std::as_const(edited)[2], Scatter{});
  EXPECT_TRUE(editedBack.AllDefault());
  EXPECT_EQ(editedBack, ScatterList(2));
  EXPECT_NE(edited, untouched);
}

// The heterogeneity list hands out references to entries and writes
// through them later.
TEST(ScatterListTest, ReferenceToAnEntryStaysValidWhileTheListIsRead) {
  ScatterList list(2);
  EXPECT_TRUE(list.AllDefault());
  Scatter& second = list[1];
  EXPECT_EQ(&list[1], &second);
  const ScatterList copy = list;
  // This write comes after the copy was taken, so it shows whether the two lists share storage.
  second = Uniform20;
  EXPECT_EQ(std::as_const(list)[1], Uniform20);
  EXPECT_EQ(std::as_const(copy)[1], Scatter{});
  EXPECT_FALSE(list.AllDefault());
}

TEST(ScatterListTest, AssignGivesDefaultEntriesOfTheNewLength) {
  ScatterList list(2);
  Scatter& first = list[0];
  first = Uniform20;
  list.assign(2);
  // Assigning the same length keeps the entries in place, so the earlier reference still reads
  // them.
  EXPECT_EQ(&list[0], &first);
  EXPECT_EQ(first, Scatter{});
  list[0] = Uniform20;
  list.assign(4);
  EXPECT_EQ(list.size(), 4u);
  EXPECT_TRUE(list.AllDefault());
  EXPECT_EQ(std::as_const(list)[3], Scatter{});
}

}  // namespace
}  // namespace plexa
