/*
 * Lends out numbered row buffers, reusing the last one returned before adding another.
 */
#include "model/row_slots.h"

namespace plexa {

int32_t RowSlots::Take() {
  int32_t slot;
  if (free_.empty()) {
    slot = static_cast<int32_t>(slots_.size());
    // Growth may reallocate slots_, invalidating references into it.
    slots_.emplace_back();
  } else {
    slot = free_.back();
    free_.pop_back();
  }
  return slot;
}

void RowSlots::Give(int32_t slot) {
  SparseRow& entries = slots_[slot].buffer;
  if (entries.capacity() > kKeptCapacity) {
    // clear() would keep the large allocation; the swap frees it.
    SparseRow().swap(entries);
  } else {
    entries.clear();
  }
  free_.push_back(slot);
}

void RowSlots::Release() {
  // Swapping frees the storage; slot numbers still held become invalid.
  std::vector<Slot>().swap(slots_);
  std::vector<int32_t>().swap(free_);
}

}  // namespace plexa
