#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/sparse_matrix.h"

namespace plexa {

// The rooms that the rows of a reduction own their entries in, once an
// update has written them. Pivot rows give their room back, so at any time
// only a small part of the rows holds one, and a room keeps its buffer for
// the next row: rows come and go by the million, and most are short.
class RowSlots {
 public:
  // A slot's entries start at its front; the room before it lets an update
  // drop or add entries at the head without moving the rest.
  struct Slot {
    SparseRow buffer;
    int32_t front = 0;

    // The row's entries: the buffer from front on.
    std::span<SparseEntry> Entries() { return std::span<SparseEntry>(buffer).subspan(front); }
    std::span<const SparseEntry> Entries() const { return std::span<const SparseEntry>(buffer).subspan(front); }
  };

  // A slot keeps up to this many entries' room for its next row.
  static constexpr std::size_t kKeptCapacity = 64;

  // A free slot, its buffer empty.
  int32_t Take();
  // Gives a slot back; a buffer larger than kKeptCapacity goes with it.
  void Give(int32_t slot);

  Slot& operator[](int32_t slot) { return slots_[slot]; }
  const Slot& operator[](int32_t slot) const { return slots_[slot]; }

  // Frees every slot's memory; the pool is empty afterwards.
  void Release();

 private:
  std::vector<Slot> slots_;
  std::vector<int32_t> free_;
};

}  // namespace plexa
