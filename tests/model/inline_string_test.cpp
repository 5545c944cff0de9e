#include "model/inline_string.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <utility>

namespace plexa {
namespace {

// Lengths on both sides of the inline limit of 23 characters, and one with
// a NUL inside, which an inline length kept in the last byte must survive.
const std::string kTexts[] = {"",
                              "A",
                              "1,999<->1,1000 A",
                              "1024,1023<->1024,1023 A",
                              "1024,1023<->1024,1024 AB",
                              "ext<->1024,1024 NADH_1024,1024_long",
                              std::string("A\0B", 3)};

TEST(InlineStringTest, CopiesMovesAndAssignmentsKeepTheText) {
  for (const std::string& from : kTexts) {
    for (const std::string& to : kTexts) {
      SCOPED_TRACE("\"" + from + "\" over \"" + to + "\"");
      const InlineString source(from);
      EXPECT_EQ(source.view(), from);
      EXPECT_EQ(source.size(), from.size());
      EXPECT_EQ(source.empty(), from.empty());
      EXPECT_EQ(source.c_str()[from.size()], '\0');

      InlineString copied(to);
      copied = source;
      EXPECT_EQ(copied, source);

      InlineString moved(to);
      InlineString moving = source;
      moved = std::move(moving);
      EXPECT_EQ(moved, from);
      moving = to;  // a moved-from text takes a new one
      EXPECT_EQ(moving, to);

      InlineString joined(to);
      joined.AssignConcatenation(from, to);
      EXPECT_EQ(joined, from + to);
      joined.AssignConcatenation(joined, from);  // from its own text
      EXPECT_EQ(joined, from + to + from);

      InlineString self(from);
      self = self.view().substr(self.empty() ? 0 : 1);
      EXPECT_EQ(self, from.substr(from.empty() ? 0 : 1));
    }
  }
}

TEST(InlineStringTest, ComparesAndFormatsAsItsText) {
  const InlineString name("1,999<->1,1000 A");
  EXPECT_EQ(name, "1,999<->1,1000 A");
  EXPECT_EQ(name, std::string("1,999<->1,1000 A"));
  EXPECT_NE(name, "1,999<->1,1000 B");
  EXPECT_LT(name, InlineString("1,999<->1,1000 B"));
  EXPECT_EQ(fmt::format("[{:>18}]", name), "[  1,999<->1,1000 A]");
  EXPECT_EQ(name + "_2", "1,999<->1,1000 A_2");
  EXPECT_EQ(InlineString(), "");
}

}  // namespace
}  // namespace plexa
