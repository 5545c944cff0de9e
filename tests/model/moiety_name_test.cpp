/*
 * Checks how a weighted sum of names is spelled, with unit coefficients left out and others given
 * one decimal.
 */
#include "model/moiety_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plexa {
namespace {

struct NameCase {
  std::vector<MoietyTerm> terms;
  std::string expected;
};

TEST(MoietyName, SpellsTheRelation) {
  // The float 0.35f lies just below 0.35 and so gives 0.3; 0.25 is an exact tie and goes to the
  // even digit, 0.2.
  const std::vector<NameCase> cases = {
      {{}, ""},
      {{{"A", 1}, {"B", 1}, {"C", 1}}, "  A + B + C "},
      {{{"A", 1}, {"B", -1}}, "  A - B "},
      {{{"A", -1}, {"B", 2}}, "- A + 2.0*B "},
      {{{"A", -2}}, "- 2.0*A "},
      {{{"A", 0.5f}}, "  0.5*A "},
      {{{"A", 12.5f}}, "  12.5*A "},
      {{{"A", 1}, {"B", -0.25f}}, "  A - 0.2*B "},
      {{{"A", 1}, {"B", 0.35f}}, "  A + 0.3*B "},
      {{{"A", 1.0f / 3}}, "  0.3*A "},
  };
  for (const NameCase& c : cases) EXPECT_EQ(MoietyName(c.terms), c.expected);
}

}  // namespace
}  // namespace plexa
