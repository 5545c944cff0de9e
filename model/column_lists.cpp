#include "model/column_lists.h"

#include <utility>

namespace plexa {

ColumnLists::ColumnLists(std::vector<int32_t> counts) : start_(counts.size() + 1, 0), head_(counts.size(), -1) {
  for (std::size_t c = 0; c < counts.size(); ++c) start_[c + 1] = start_[c] + counts[c];
  packed_.resize(static_cast<std::size_t>(start_.back()));
  // Memory already touched costs less than fresh memory.
  size_ = std::move(counts);
  std::fill(size_.begin(), size_.end(), 0);
}

void ColumnLists::AddChunk(int32_t column, int32_t row) {
  int32_t chunk;
  if (freeChunks_.empty()) {
    chunk = static_cast<int32_t>(pool_.size());
    pool_.emplace_back();
  } else {
    chunk = freeChunks_.back();
    freeChunks_.pop_back();
  }
  Chunk& fresh = pool_[chunk];
  fresh.rows[0] = row;
  std::fill(fresh.rows + 1, fresh.rows + kChunkRows, -1);
  fresh.next = head_[column];
  head_[column] = chunk;
}

void ColumnLists::Release(int32_t column) {
  size_[column] = 0;
  ReleaseFrom(head_[column]);
  head_[column] = -1;
}

}  // namespace plexa
