#pragma once

#include <cstdint>
#include <vector>

namespace plexa {

// Counts over positions 0 .. size-1 with prefix sums and order statistics in
// O(log size): the structural analysis ranks rows by their position keys
// without moving the rows themselves.
class FenwickTree {
 public:
  // Every position starts with a count of `initial`.
  FenwickTree(int64_t size, int32_t initial);

  void Add(int64_t position, int32_t delta);
  // Sum of the counts of positions 0 .. position-1.
  int64_t PrefixSum(int64_t position) const;
  int64_t Total() const { return total_; }
  // The smallest position whose prefix sum including itself exceeds rank;
  // with counts of 0 and 1, the position of the rank-th (0-based) set one.
  int64_t Select(int64_t rank) const;

 private:
  std::vector<int32_t> tree_;
  int64_t total_ = 0;
};

}  // namespace plexa
