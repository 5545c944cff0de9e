#pragma once

#include <cstdint>
#include <vector>

namespace plexa {

// For each column, the rows that hold an entry in it. The starting pattern
// is packed into one array; rows added later go into a pool of linked nodes
// whose slots are reused once pruned. A list may name a row twice or name a
// row that has lost its entry since: Prune sorts them out.
class ColumnLists {
 public:
  // counts[c]: the number of starting entries of column c, each to be
  // placed with Place before any Add.
  explicit ColumnLists(const std::vector<int32_t>& counts);

  void Place(int32_t column, int32_t row) { packed_[start_[column] + size_[column]++] = row; }
  void Add(int32_t column, int32_t row);
  // Empties the list of a column that nothing reads again. Its nodes go to
  // the front of the free ones, so that the next rows added reuse memory
  // that was just in use instead of the pool growing into fresh memory.
  void Release(int32_t column);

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
    int32_t* link = &head_[column];
    while (*link >= 0) {
      Node& node = pool_[*link];
      if (keep(node.row)) {
        link = &node.next;
        continue;
      }
      const int32_t unused = *link;
      *link = node.next;
      node.next = free_;
      free_ = unused;
    }
  }

 private:
  struct Node {
    int32_t row;
    int32_t next;
  };

  std::vector<int64_t> start_;
  std::vector<int32_t> size_;
  std::vector<int32_t> packed_;
  std::vector<int32_t> head_;
  std::vector<Node> pool_;
  int32_t free_ = -1;
};

}  // namespace plexa
