#pragma once

#include <cstdint>
#include <vector>

#include "model/fenwick_tree.h"

namespace plexa {

// The order of the rows of a reduction, kept as position keys so that no
// row ever moves: a row exchange swaps the keys of two rows, and the
// position of a row is the rank of its key among the keys still in use.
// Rows that the zero-row search sends behind every nonzero row give up
// their keys and join the zero blocks at the end, each block in front of the
// earlier ones.
class RowKeys {
 public:
  // Row i starts with key i.
  explicit RowKeys(int32_t rowCount);

  int32_t KeyOf(int32_t row) const { return keyOf_[row]; }
  void Swap(int32_t a, int32_t b);

  // The row of the cursor's key, the position the reduction is at: every
  // smaller key in use belongs to a pivot. Passes keys given up; -1 when
  // no key is left.
  int32_t RowAtCursor();
  void AdvanceCursor() { ++cursor_; }

  // The zero-row search over zeroRows, the rows that hold keys and no
  // nonzero entry, in closed form (zero_row_shuffle.h): they give up their
  // keys and become the next zero block. False, with nothing changed, when
  // no zero row lies before the last nonzero one and the search would
  // exchange nothing.
  bool SendZeroRowsToEnd(std::vector<int32_t>& zeroRows);

  // The final order, position -> row, and its inverse: the rows that still
  // hold keys in key order, then the zero blocks, the latest first. The
  // keys are used up.
  struct Order {
    std::vector<int32_t> rowAt;
    std::vector<int32_t> positionOf;
  };
  Order TakeOrder();

  // The counts of live keys, which only the zero-row search reads.
  void ReleaseCounts() { liveKeys_ = FenwickTree(0, 0); }

 private:
  int32_t rowCount_;
  std::vector<int32_t> keyOf_;
  std::vector<int32_t> rowAtKey_;
  FenwickTree liveKeys_;
  std::vector<std::vector<int32_t>> zeroBlocks_;
  int32_t cursor_ = 0;
};

}  // namespace plexa
