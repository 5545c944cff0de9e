#include "model/row_splice.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace plexa {
namespace {

// The edits applied by copying the row afresh.
SparseRow Spliced(const SparseRow& row, const std::vector<RowEdit>& edits) {
  SparseRow result;
  std::size_t at = 0;
  for (const RowEdit& edit : edits) {
    for (; at < edit.index; ++at) result.push_back(row[at]);
    if (edit.insert) {
      result.push_back(edit.entry);
    } else {
      ++at;
    }
  }
  for (; at < row.size(); ++at) result.push_back(row[at]);
  return result;
}

void ExpectSame(const SparseRow& expected, const SparseRow& buffer, int32_t front) {
  ASSERT_GE(front, 0);
  ASSERT_EQ(buffer.size() - static_cast<std::size_t>(front), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    ASSERT_EQ(buffer[front + k].column, expected[k].column) << "entry " << k;
    ASSERT_EQ(buffer[front + k].value, expected[k].value) << "entry " << k;
  }
}

// Random rows, random room in front (none included, so that the row is laid
// out anew) and random mixes of insertions and removals anywhere, applied
// again and again to the same buffer as the reduction does.
TEST(SpliceRow, MatchesCopyingTheRowAfresh) {
  std::mt19937 random(77);
  for (int trial = 0; trial < 2000; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const int32_t room = std::uniform_int_distribution<int32_t>(0, 3)(random);
    SparseRow buffer(room, SparseEntry{-1, 0.0f});
    SparseRow expected;
    const int32_t length = std::uniform_int_distribution<int32_t>(0, 40)(random);
    for (int32_t k = 0; k < length; ++k) expected.push_back(SparseEntry{3 * k, static_cast<float>(k + 1)});
    buffer.insert(buffer.end(), expected.begin(), expected.end());
    int32_t front = room;
    float next = 1000;
    for (int round = 0; round < 6; ++round) {
      // Each column gap may take one new entry (between columns that differ
      // by 3 or more there is a free one); each entry may go.
      std::vector<RowEdit> edits;
      std::bernoulli_distribution insertHere(std::uniform_real_distribution<double>(0, 0.9)(random));
      std::bernoulli_distribution removeHere(std::uniform_real_distribution<double>(0, 0.9)(random));
      int32_t previous = -10;
      for (std::size_t k = 0; k <= expected.size(); ++k) {
        const int32_t column = k < expected.size() ? expected[k].column : previous + 4;
        if (column - previous >= 2 && insertHere(random)) {
          edits.push_back(RowEdit{k, true, SparseEntry{previous + 1, next++}});
        }
        if (k < expected.size() && removeHere(random)) edits.push_back(RowEdit{k, false, SparseEntry{}});
        previous = column;
      }
      expected = Spliced(expected, edits);
      SpliceRow(buffer, front, edits);
      ExpectSame(expected, buffer, front);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace plexa
