/*
 * Row exchanges and zero-row moves are carried out here on two arrays alone, keyOf_ from row to
 * key and rowAtKey_ back, which must stay inverse to each other for every live key. A row sent to
 * the end has -1 in keyOf_, and its old key -1 in rowAtKey_; that key is not handed out again.
 * TakeOrder consumes both arrays, so it must be the last call.
 */
#include "model/row_keys.h"

#include <algorithm>
#include <utility>

#include "model/large_pages.h"
#include "model/zero_row_shuffle.h"

namespace plexa {

RowKeys::RowKeys(int32_t rowCount) : rowCount_(rowCount), liveKeys_(rowCount, 1) {
  SizeOnLargePages(keyOf_, static_cast<std::size_t>(rowCount), 0);
  SizeOnLargePages(rowAtKey_, static_cast<std::size_t>(rowCount), 0);
  for (int32_t row = 0; row < rowCount_; ++row) {
    keyOf_[row] = row;
    rowAtKey_[row] = row;
  }
}

// Both rows must still hold keys, since -1 would index outside rowAtKey_. The set of live keys
// stays the same, so liveKeys_ needs no update.
void RowKeys::Swap(int32_t a, int32_t b) {
  const int32_t keyA = keyOf_[a];
  const int32_t keyB = keyOf_[b];
  keyOf_[a] = keyB;
  keyOf_[b] = keyA;
  rowAtKey_[keyA] = b;
  rowAtKey_[keyB] = a;
}

int32_t RowKeys::RowAtCursor() {
  while (cursor_ < rowCount_ && rowAtKey_[cursor_] < 0) ++cursor_;
  return cursor_ < rowCount_ ? rowAtKey_[cursor_] : -1;
}

bool RowKeys::SendZeroRowsToEnd(std::vector<int32_t>& zeroRows) {
  if (zeroRows.empty()) return false;
  std::sort(zeroRows.begin(), zeroRows.end(), [this](int32_t a, int32_t b) { return keyOf_[a] < keyOf_[b]; });
  std::vector<int64_t> positions;
  positions.reserve(zeroRows.size());
  for (const int32_t row : zeroRows) positions.push_back(liveKeys_.PrefixSum(keyOf_[row]));
  const int64_t liveRows = liveKeys_.Total();
  const int64_t nonzeroRows = liveRows - static_cast<int64_t>(positions.size());
  // With 5 live rows and zero rows at positions 3 and 4, nonzeroRows is 3 and the front, 3, is not
  // below it: nothing to move. Positions 1 and 4 would go on. The test needs the ascending order
  // from the sort.
  if (positions.front() >= nonzeroRows) return false;

  const std::vector<int32_t> arrangement = ZeroRowsAfterSearch(positions, liveRows);
  std::vector<int32_t> block;
  block.reserve(arrangement.size());
  for (const int32_t index : arrangement) block.push_back(zeroRows[index]);
  for (const int32_t row : zeroRows) {
    const int32_t key = keyOf_[row];
    liveKeys_.Add(key, -1);
    rowAtKey_[key] = -1;
    keyOf_[row] = -1;
  }
  zeroBlocks_.push_back(std::move(block));
  return true;
}

RowKeys::Order RowKeys::TakeOrder() {
  // The arrays of the keys become the order and its inverse, so that the
  // result needs no memory of its own.
  std::vector<int32_t>& order = rowAtKey_;
  // Compacting in place works because placed never passes key. With rowAtKey_ {2, -1, 0, -1} and
  // blocks {1}, then {3}, the order becomes 2, 0, 3, 1.
  std::size_t placed = 0;
  for (int32_t key = 0; key < rowCount_; ++key) {
    if (order[key] >= 0) order[placed++] = order[key];
  }
  for (auto block = zeroBlocks_.rbegin(); block != zeroBlocks_.rend(); ++block) {
    std::copy(block->begin(), block->end(), order.begin() + static_cast<std::ptrdiff_t>(placed));
    placed += block->size();
    std::vector<int32_t>().swap(*block);
  }
  std::vector<int32_t>& positionOf = keyOf_;
  // Every slot of order must hold a row by now, as a leftover -1 would index outside positionOf.
  for (int32_t position = 0; position < rowCount_; ++position) positionOf[order[position]] = position;
  return Order{std::move(rowAtKey_), std::move(keyOf_)};
}

}  // namespace plexa
