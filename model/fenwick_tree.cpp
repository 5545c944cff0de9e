/*
 * Keeps counts in a binary indexed tree: node i sums the i & -i positions ending at i - 1, so
 * updates climb and sums descend by the lowest set bit.
 */
#include "model/fenwick_tree.h"

namespace plexa {

FenwickTree::FenwickTree(int64_t size, int32_t initial) : tree_(static_cast<std::size_t>(size) + 1, 0) {
  // Linear construction: each node passes its sum on to its parent.
  for (int64_t i = 1; i <= size; ++i) {
    tree_[i] += initial;
    const int64_t parent = i + (i & -i);
    if (parent <= size) tree_[parent] += tree_[i];
  }
  total_ = size * initial;
}

void FenwickTree::Add(int64_t position, int32_t delta) {
  total_ += delta;
  const auto size = static_cast<int64_t>(tree_.size()) - 1;
  for (int64_t i = position + 1; i <= size; i += i & -i) tree_[i] += delta;
}

int64_t FenwickTree::PrefixSum(int64_t position) const {
  int64_t sum = 0;
  for (int64_t i = position; i > 0; i -= i & -i) sum += tree_[i];
  return sum;
}

int64_t FenwickTree::Select(int64_t rank) const {
  const auto size = static_cast<int64_t>(tree_.size()) - 1;
  int64_t step = 1;
  while (step * 2 <= size) step *= 2;
  int64_t position = 0;
  for (; step > 0; step /= 2) {
    const int64_t next = position + step;
    // Counts 1, 0, 1, 1 with rank 1: node 4 (sum 3) is passed over, node 2 (sum 1) taken, leaving
    // rank 0, and node 3 passed over, giving position 2.
    if (next <= size && tree_[next] <= rank) {
      position = next;
      rank -= tree_[next];
    }
  }
  // With no negative counts, a rank of Total() or more ends at size, past the last position.
  return position;
}

}  // namespace plexa
