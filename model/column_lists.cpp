/*
 * Turns per-column counts into packed starting lists and manages the pooled chunks that take later
 * rows, reusing a freed chunk before growing the pool.
 */
#include "model/column_lists.h"

#include <algorithm>
#include <utility>

namespace plexa {

ColumnLists::ColumnLists(std::vector<int64_t> counts) : start_(std::move(counts)) {
  if (start_.empty()) start_.push_back(0);
  const std::size_t columns = start_.size() - 1;
  head_.assign(columns, -1);
  // Each start is the end of its column until the rows are placed.
  int64_t total = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    // Counts 2, 3, 0 become ends 2, 5, 5; placing all five rows steps them back to starts 0, 2, 5.
    total += start_[c];
    start_[c] = total;
  }
  start_[columns] = total;
  packed_.resize(static_cast<std::size_t>(total));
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
  // A second complement would make a drained column look full again, hence the test.
  if (start_[column] >= 0) start_[column] = ~start_[column];
  ReleaseFrom(head_[column]);
  head_[column] = -1;
}

}  // namespace plexa
