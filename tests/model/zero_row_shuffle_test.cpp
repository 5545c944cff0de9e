/*
 * Checks that the final row order computed from the positions of the zero rows equals the order
 * left by performing the exchanges one by one. One helper simulates the exchanges; the other lists
 * the nonzero rows in their starting order and appends the zero rows as ZeroRowsAfterSearch
 * arranges them. Both return starting row numbers, so the two vectors compare directly.
 */
#include "model/zero_row_shuffle.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace plexa {
namespace {

// The search performed literally: every zero row, in position order, is
// exchanged with the first later nonzero row. Rows are numbered by their
// starting position; returns the rows in their final order.
std::vector<int32_t> SearchLiterally(const std::vector<bool>& zero) {
  const auto n = static_cast<int32_t>(zero.size());
  std::vector<int32_t> order(n);
  for (int32_t i = 0; i < n; ++i) order[i] = i;
  for (int32_t i = 0; i < n; ++i) {
    // Tests the row now at position i, not row i: an earlier exchange may have moved a zero row
    // here.
    if (!zero[order[i]]) continue;
    for (int32_t j = i + 1; j < n; ++j) {
      if (!zero[order[j]]) {
        std::swap(order[i], order[j]);
        break;
      }
    }
  }
  return order;
}

std::vector<int32_t> SearchInClosedForm(const std::vector<bool>& zero) {
  std::vector<int64_t> zeroPositions;
  std::vector<int32_t> order;
  for (int32_t i = 0; i < static_cast<int32_t>(zero.size()); ++i) {
    if (zero[i]) {
      zeroPositions.push_back(i);
    } else {
      order.push_back(i);
    }
  }
  // The results index zeroPositions and are not row numbers. For {true, true, true, false} the
  // literal search ends as 3, 1, 2, 0, so the indices must come as 1, 2, 0.
  for (const int32_t index : ZeroRowsAfterSearch(zeroPositions, static_cast<int64_t>(zero.size()))) {
    order.push_back(static_cast<int32_t>(zeroPositions[index]));
  }
  return order;
}

TEST(ZeroRowShuffle, MatchesTheLiteralSearch) {
  const std::vector<std::vector<bool>> fixed = {
      {},
      {true},
      {false, true, true, false, true, false},
      {true, true, true, false},
      {false, false, true, true},
      {true, false, false, false, false, false, false, true, false, false, true, false},
  };
  for (const auto& zero : fixed) EXPECT_EQ(SearchInClosedForm(zero), SearchLiterally(zero));

  std::mt19937 random(7);
  for (int trial = 0; trial < 3000; ++trial) {
    const int32_t n = std::uniform_int_distribution<int32_t>(1, 40)(random);
    // Drawn anew per trial, so both sparse and nearly full patterns occur.
    const double density = std::uniform_real_distribution<double>(0.0, 1.0)(random);
    std::vector<bool> zero(n);
    for (int32_t i = 0; i < n; ++i) zero[i] = std::bernoulli_distribution(density)(random);
    ASSERT_EQ(SearchInClosedForm(zero), SearchLiterally(zero)) << "trial " << trial;
  }
}

}  // namespace
}  // namespace plexa
