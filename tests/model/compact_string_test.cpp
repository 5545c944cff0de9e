/*
 * Checks that CompactString keeps its text through copying, moving and assignment, and that the
 * object takes no more room than one pointer.
 */
#include "model/compact_string.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace plexa {
namespace {

// Pairing every text with every other, itself included, covers growing, shrinking, emptying and
// filling a target that already holds something.
TEST(CompactStringTest, CopiesMovesAndAssignmentsKeepTheText) {
  const std::string texts[] = {"", "A = B", "M1_1024,1024 + NAD_1024,1024 = M2_1024,1024 + NADH_1024,1024"};
  for (const std::string& from : texts) {
    for (const std::string& to : texts) {
      SCOPED_TRACE("\"" + from + "\" over \"" + to + "\"");
      const CompactString source(from);
      EXPECT_EQ(source, from);
      EXPECT_EQ(source.size(), from.size());
      EXPECT_EQ(source.empty(), from.empty());
      EXPECT_STREQ(source.c_str(), from.c_str());

      CompactString copied(to);
      copied = source;
      EXPECT_EQ(copied, source);

      CompactString moved(to);
      CompactString moving = source;
      moved = std::move(moving);
      EXPECT_EQ(moved, from);
      moving = to;  // a moved-from text takes a new one
      EXPECT_EQ(moving, to);

      CompactString assigned(to);
      assigned = from;
      EXPECT_EQ(assigned.str(), from);
    }
  }
}

// The size check fails at compile time, so a length or inline buffer stored beside the pointer
// stops the build.
TEST(CompactStringTest, HoldsOnlyAPointer) {
  static_assert(sizeof(CompactString) == sizeof(char*));
  EXPECT_EQ(CompactString(), CompactString(""));
  EXPECT_NE(CompactString("A = B"), CompactString("A -> B"));
}

}  // namespace
}  // namespace plexa
