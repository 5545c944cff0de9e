/*
 * Checks how NearestLabels ranks a fixed list of labels by edit distance to a wanted text, and
 * what it returns when the count exceeds the list or the list is empty.
 */
#include "cli/nearest_labels.h"

#include <gtest/gtest.h>

namespace plexa::cli {
namespace {

using Labels = std::vector<std::string>;

TEST(NearestLabelsTest, FewestEditsFirstTiesInListOrder) {
  const Labels accepted = {"V(cell)", "[Glc]i", "[G6P]i", "HK(k)", "HK(Km)", "PFK(k)"};
  struct Case {
    const char* wanted;
    std::size_t count;
    Labels nearest;
  };
  // HK(K) is one edit from both HK(k) and HK(Km), so list order decides. For the empty text the
  // distance is the label's length: HK(k) needs 5, then [Glc]i is the first of those needing 6.
  const Case cases[] = {
      {"V(cel)", 1, {"V(cell)"}},
      {"[Glc]", 2, {"[Glc]i", "[G6P]i"}},
      {"HK(K)", 3, {"HK(k)", "HK(Km)", "PFK(k)"}},
      // Equally far from everything: the first ones listed.
      {"", 2, {"HK(k)", "[Glc]i"}},
  };
  for (const Case& c : cases) EXPECT_EQ(NearestLabels(c.wanted, accepted, c.count), c.nearest) << c.wanted;
  EXPECT_EQ(NearestLabels("x", accepted, 10).size(), accepted.size());
  EXPECT_TRUE(NearestLabels("V(cell)", {}).empty());
}

}  // namespace
}  // namespace plexa::cli
