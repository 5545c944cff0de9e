#pragma once

#include <cstdint>
#include <vector>

namespace plexa {

// For each column, the rows that hold an entry in it, in no particular
// order. The starting pattern is packed into one array; rows added later go
// into chunks of a pool, linked from the column, whose places are reused
// once drained. A list may name a row twice or name a row that has lost its
// entry since: the caller sorts them out.
//
// A chunk holds several rows: following one link per row would cost a trip
// to memory for each.
class ColumnLists {
 public:
  // counts[c]: the number of starting entries of column c, each to be
  // placed with Place before any Add, and one element more, 0, that becomes
  // the end of the last column. The counts' memory is taken over.
  explicit ColumnLists(std::vector<int64_t> counts);

  // The columns' starts begin at their ends and step back with each row
  // placed, so that no count per column is kept beside them.
  void Place(int32_t column, int32_t row) { packed_[--start_[column]] = row; }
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

  // Calls visit(row) for each row the column names, in the order held, and
  // empties the list in the same pass. A column is read at its own step,
  // when most rows it names have become pivots: walking its chunks once
  // beats compacting them and walking them again to free them.
  template <typename Visit>
  void Drain(int32_t column, Visit&& visit) {
    if (start_[column] >= 0) {
      const int64_t end = Start(column + 1);
      for (int64_t k = start_[column]; k < end; ++k) visit(packed_[k]);
      start_[column] = ~start_[column];
    }
    for (int32_t chunk = head_[column]; chunk >= 0; chunk = pool_[chunk].next) {
      for (const int32_t row : pool_[chunk].rows) {
        if (row < 0) break;
        visit(row);
      }
      freeChunks_.push_back(chunk);
    }
    head_[column] = -1;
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
  // Where the column's starting rows begin, drained or not.
  int64_t Start(int32_t column) const { return start_[column] >= 0 ? start_[column] : ~start_[column]; }
  // Gives the chunk and every chunk linked after it back to the pool.
  void ReleaseFrom(int32_t chunk) {
    for (; chunk >= 0; chunk = pool_[chunk].next) freeChunks_.push_back(chunk);
  }

  // Column c's starting rows are packed_[start_[c]] up to the start of
  // column c + 1; a drained column keeps its start complemented (~), which
  // marks it empty and still tells the previous column where it ends.
  std::vector<int64_t> start_;
  std::vector<int32_t> packed_;
  std::vector<int32_t> head_;
  std::vector<Chunk> pool_;
  // A stack rather than a chain through the chunks: taking a free chunk
  // then needs no read of the chunk itself.
  std::vector<int32_t> freeChunks_;
};

}  // namespace plexa
