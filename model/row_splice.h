#pragma once

#include <cstdint>
#include <span>

#include "model/sparse_matrix.h"

namespace plexa {

// One change of a sorted row: an insertion goes in front of the entry at
// `index` (or at the end when index is the row's length), a removal takes
// the entry at `index` away. Indices refer to the row before any change.
struct RowEdit {
  std::size_t index;
  bool insert;
  SparseEntry entry;
};

// A row held as buffer[front .. buffer.size()-1], the part before front
// unused. Applies `edits` (in increasing index, an insertion before a
// removal at the same index) in place, moving whichever side of the row
// moves fewer entries: a removal at the head advances front, an insertion
// near the tail moves only the tail. When the room in front runs out, the
// row is laid out anew with room in front proportional to its length.
void SpliceRow(SparseRow& buffer, int32_t& front, std::span<const RowEdit> edits);

}  // namespace plexa
