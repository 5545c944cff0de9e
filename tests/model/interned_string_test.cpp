/*
 * Checks that equal texts, constructed or assigned, end up as one stored string, and that a
 * default-constructed value behaves as the empty text.
 */
#include "model/interned_string.h"

#include <gtest/gtest.h>

#include <string>

namespace plexa {
namespace {

TEST(InternedStringTest, EqualTextsShareOneEntry) {
  // Joined at run time so that a and b start from different buffers; the equal addresses below
  // must then come from sharing.
  const std::string built = std::string("Mass action ") + "(reversible)";
  const InternedString a(built);
  InternedString b;
  b = std::string_view("Mass action (reversible)");
  EXPECT_EQ(&a.str(), &b.str());
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, "Mass action (reversible)");
  EXPECT_NE(a, InternedString("Mass action (irreversible)"));
  EXPECT_NE(a, "Mass action");
}

TEST(InternedStringTest, EmptyTextsAreEqualWhereverTheyComeFrom) {
  const InternedString defaulted;
  EXPECT_TRUE(defaulted.empty());
  EXPECT_EQ(defaulted, InternedString(""));
  EXPECT_STREQ(defaulted.c_str(), "");
  InternedString reassigned("Constant flux");
  reassigned = "";
  EXPECT_EQ(reassigned, defaulted);
}

}  // namespace
}  // namespace plexa
