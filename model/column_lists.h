#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace plexa {

// For each column, the rows that hold an entry in it, in no particular
// order. The starting pattern is packed into one array; rows added later go
// into chunks of a pool, linked from the column, whose places are reused
// once pruned. A list may name a row twice or name a row that has lost its
// entry since: Prune sorts them out.
//
// A chunk holds several rows: the lists of a grid's elimination front grow
// long (mostly with rows that have become pivots since), and following one
// link per row would cost a trip to memory for each.
class ColumnLists {
 public:
  // counts[c]: the number of starting entries of column c, each to be
  // placed with Place before any Add. The counts' memory is taken over.
  explicit ColumnLists(std::vector<int32_t> counts);

  void Place(int32_t column, int32_t row) { packed_[start_[column] + size_[column]++] = row; }
  void Add(int32_t column, int32_t row) {
    const int32_t head = head_[column];
    if (head < 0 || pool_[head].rows[kChunkRows - 1] >= 0) {
      AddChunk(column, row);
      return;
    }
    int32_t* place = pool_[head].rows;
    while (*place >= 0) ++place;
    *place = row;
  }

  // Keeps the rows of the column for which keep(row) is true, each visited
  // once in the order held.
  template <typename Keep>
  void Prune(int32_t column, Keep&& keep) {
    const int64_t begin = start_[column];
    int64_t kept = begin;
    for (int64_t k = begin; k < begin + size_[column]; ++k) {
      if (keep(packed_[k])) packed_[kept++] = packed_[k];
    }
    size_[column] = static_cast<int32_t>(kept - begin);
    // The kept rows close up towards the head, chunk by chunk; the chunks
    // left empty behind them go back to the pool.
    int32_t write = head_[column];
    int32_t lastWritten = -1;
    int32_t place = 0;
    for (int32_t read = head_[column]; read >= 0; read = pool_[read].next) {
      for (const int32_t row : pool_[read].rows) {
        if (row < 0) break;
        if (!keep(row)) continue;
        pool_[write].rows[place++] = row;
        lastWritten = write;
        if (place < kChunkRows) continue;
        write = pool_[write].next;
        place = 0;
      }
    }
    if (lastWritten < 0) {
      ReleaseFrom(head_[column]);
      head_[column] = -1;
      return;
    }
    if (place > 0) std::fill(pool_[write].rows + place, pool_[write].rows + kChunkRows, -1);
    ReleaseFrom(pool_[lastWritten].next);
    pool_[lastWritten].next = -1;
  }

  // Empties the list of a column that nothing reads again. Its chunks go to
  // the top of the free ones, so that the next rows added reuse memory that
  // was just in use instead of the pool growing into fresh memory.
  void Release(int32_t column);

 private:
  static constexpr int32_t kChunkRows = 7;
  // Rows fill a chunk from its start; -1 marks the places still free.
  struct Chunk {
    int32_t rows[kChunkRows];
    int32_t next;
  };

  // Puts the row into a fresh chunk at the head of the column's list.
  void AddChunk(int32_t column, int32_t row);
  // Gives the chunk and every chunk linked after it back to the pool.
  void ReleaseFrom(int32_t chunk) {
    for (; chunk >= 0; chunk = pool_[chunk].next) freeChunks_.push_back(chunk);
  }

  std::vector<int64_t> start_;
  std::vector<int32_t> size_;
  std::vector<int32_t> packed_;
  std::vector<int32_t> head_;
  std::vector<Chunk> pool_;
  // A stack rather than a chain through the chunks: taking a free chunk
  // then needs no read of the chunk itself.
  std::vector<int32_t> freeChunks_;
};

}  // namespace plexa
