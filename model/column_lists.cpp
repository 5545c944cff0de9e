#include "model/column_lists.h"

namespace plexa {

ColumnLists::ColumnLists(const std::vector<int32_t>& counts)
    : start_(counts.size() + 1, 0), size_(counts.size(), 0), head_(counts.size(), -1) {
  for (std::size_t c = 0; c < counts.size(); ++c) start_[c + 1] = start_[c] + counts[c];
  packed_.resize(static_cast<std::size_t>(start_.back()));
}

void ColumnLists::Add(int32_t column, int32_t row) {
  int32_t slot = free_;
  if (slot >= 0) {
    free_ = pool_[slot].next;
  } else {
    slot = static_cast<int32_t>(pool_.size());
    pool_.push_back(Node{});
  }
  pool_[slot] = Node{row, head_[column]};
  head_[column] = slot;
}

void ColumnLists::Release(int32_t column) {
  size_[column] = 0;
  const int32_t first = head_[column];
  if (first < 0) return;
  int32_t last = first;
  while (pool_[last].next >= 0) last = pool_[last].next;
  pool_[last].next = free_;
  free_ = first;
  head_[column] = -1;
}

}  // namespace plexa
