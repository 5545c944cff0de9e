#include "model/row_reduction.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "model/fenwick_tree.h"
#include "model/zero_row_shuffle.h"

namespace plexa {
namespace {

bool AboveTolerance(float value) { return std::fabs(value) > kZeroTolerance; }

float EntryOf(std::span<const SparseEntry> row, int32_t column) {
  auto found = std::lower_bound(row.begin(), row.end(), column,
                                [](const SparseEntry& entry, int32_t wanted) { return entry.column < wanted; });
  return found != row.end() && found->column == column ? found->value : 0.0f;
}

// The order of the rows is kept as position keys: a row exchange swaps the
// keys of two rows, and the position of a row is the rank of its key among
// the keys still in use. Rows that the zero-row search sends behind every
// nonzero row give up their keys and join the zero blocks at the end.
class RowReduction {
 public:
  RowReduction(const SparseMatrix& matrix, const std::vector<int32_t>& rows, int32_t columnCount);
  RowReductionResult Run();

 private:
  struct ColumnEntry {
    int32_t row;
    float value;
  };

  std::span<const SparseEntry> Entries(int32_t row) const {
    return owned_[row] ? std::span<const SparseEntry>(rows_[row]) : matrix_.Row(inputRows_[row]);
  }
  int32_t RowAtCursor();
  void CollectColumn(int32_t column);
  int32_t FirstRowInColumn() const;
  int32_t FirstColumnInRow(int32_t row, int32_t r) const;
  bool SearchZeroRows();
  void Eliminate(int32_t pivotRow, int32_t r);
  void UpdateRow(int32_t row, double factor, int32_t r);
  void SwapKeys(int32_t a, int32_t b);
  void SwapColumns(int32_t positionA, int32_t positionB);
  RowReductionResult Finish(int32_t rank);

  const SparseMatrix& matrix_;
  const std::vector<int32_t>& inputRows_;
  int32_t rowCount_;
  int32_t columnCount_;
  // A row is read from the input until its first update.
  std::vector<SparseRow> rows_;
  std::vector<uint8_t> owned_;
  // The row may hold entries left in columns already eliminated (an update
  // that did not cancel to within the tolerance).
  std::vector<uint8_t> mayHoldResidue_;
  // A step passed without a pivot leaves its column uneliminated: from then
  // on any row may hold entries in earlier columns.
  bool passedWithoutPivot_ = false;
  std::vector<SparseRow> factors_;
  // Rows that hold an entry in each column; may also list rows that lost the
  // entry since, or pivots: CollectColumn prunes them.
  std::vector<std::vector<int32_t>> columnRows_;
  std::vector<int32_t> columnAt_;
  std::vector<int32_t> columnPosition_;
  std::vector<int32_t> keyOf_;
  std::vector<int32_t> rowAtKey_;
  FenwickTree liveKeys_;
  std::vector<uint8_t> isPivot_;
  std::vector<uint8_t> isZero_;
  // Zero rows that still hold their keys.
  std::vector<int32_t> pendingZeros_;
  // Zero rows sent to the end, one block per zero-row search; each block
  // goes in front of the earlier ones.
  std::vector<std::vector<int32_t>> zeroBlocks_;
  // Key of position r: every smaller key in use belongs to a pivot.
  int32_t cursor_ = 0;
  std::vector<uint32_t> visited_;
  uint32_t visit_ = 0;
  std::vector<ColumnEntry> columnEntries_;
  SparseRow pivotTail_;
  SparseRow merged_;
};

RowReduction::RowReduction(const SparseMatrix& matrix, const std::vector<int32_t>& rows, int32_t columnCount)
    : matrix_(matrix),
      inputRows_(rows),
      rowCount_(static_cast<int32_t>(rows.size())),
      columnCount_(columnCount),
      rows_(rows.size()),
      owned_(rows.size(), 0),
      mayHoldResidue_(rows.size(), 0),
      factors_(rows.size()),
      columnRows_(columnCount),
      columnAt_(columnCount),
      columnPosition_(columnCount),
      keyOf_(rows.size()),
      rowAtKey_(rows.size()),
      liveKeys_(static_cast<int64_t>(rows.size()), 1),
      isPivot_(rows.size(), 0),
      isZero_(rows.size(), 0),
      visited_(rows.size(), 0) {
  for (int32_t column = 0; column < columnCount_; ++column) {
    columnAt_[column] = column;
    columnPosition_[column] = column;
  }
  std::vector<int32_t> columnSizes(columnCount, 0);
  for (int32_t row = 0; row < rowCount_; ++row) {
    keyOf_[row] = row;
    rowAtKey_[row] = row;
    for (const SparseEntry& entry : Entries(row)) {
      if (entry.column < columnCount_) ++columnSizes[entry.column];
    }
  }
  for (int32_t column = 0; column < columnCount_; ++column) columnRows_[column].reserve(columnSizes[column]);
  for (int32_t row = 0; row < rowCount_; ++row) {
    for (const SparseEntry& entry : Entries(row)) {
      if (entry.column < columnCount_) columnRows_[entry.column].push_back(row);
    }
  }
}

RowReductionResult RowReduction::Run() {
  int32_t r = 0;
  while (r < columnCount_ && r < rowCount_) {
    int32_t row = RowAtCursor();
    if (row < 0) break;
    CollectColumn(columnAt_[r]);
    const int32_t found = FirstRowInColumn();
    if (found >= 0) {
      if (found != row) SwapKeys(row, found);
      row = found;
    } else {
      int32_t column = FirstColumnInRow(row, r);
      if (column < 0) {
        if (!SearchZeroRows()) break;
        row = RowAtCursor();
        if (row < 0) break;
        column = FirstColumnInRow(row, r);
      }
      columnEntries_.clear();
      if (column >= 0) {
        SwapColumns(column, r);
        CollectColumn(columnAt_[r]);
      } else {
        passedWithoutPivot_ = true;
      }
    }
    Eliminate(row, r);
    ++r;
    ++cursor_;
  }
  return Finish(r);
}

int32_t RowReduction::RowAtCursor() {
  while (cursor_ < rowCount_ && rowAtKey_[cursor_] < 0) ++cursor_;
  return cursor_ < rowCount_ ? rowAtKey_[cursor_] : -1;
}

void RowReduction::CollectColumn(int32_t column) {
  ++visit_;
  columnEntries_.clear();
  auto& list = columnRows_[column];
  std::size_t kept = 0;
  for (const int32_t row : list) {
    if (isPivot_[row] || visited_[row] == visit_) continue;
    visited_[row] = visit_;
    const float value = EntryOf(Entries(row), column);
    if (value == 0.0f) continue;
    list[kept++] = row;
    columnEntries_.push_back(ColumnEntry{row, value});
  }
  list.resize(kept);
}

int32_t RowReduction::FirstRowInColumn() const {
  int32_t best = -1;
  for (const ColumnEntry& entry : columnEntries_) {
    if (!AboveTolerance(entry.value)) continue;
    if (best < 0 || keyOf_[entry.row] < keyOf_[best]) best = entry.row;
  }
  return best;
}

int32_t RowReduction::FirstColumnInRow(int32_t row, int32_t r) const {
  int32_t best = -1;
  for (const SparseEntry& entry : Entries(row)) {
    if (entry.column >= columnCount_) continue;
    const int32_t position = columnPosition_[entry.column];
    if (position <= r || !AboveTolerance(entry.value)) continue;
    if (best < 0 || position < best) best = position;
  }
  return best;
}

bool RowReduction::SearchZeroRows() {
  if (pendingZeros_.empty()) return false;
  std::sort(pendingZeros_.begin(), pendingZeros_.end(), [this](int32_t a, int32_t b) { return keyOf_[a] < keyOf_[b]; });
  std::vector<int64_t> positions;
  positions.reserve(pendingZeros_.size());
  for (const int32_t row : pendingZeros_) positions.push_back(liveKeys_.PrefixSum(keyOf_[row]));
  const int64_t liveRows = liveKeys_.Total();
  const int64_t nonzeroRows = liveRows - static_cast<int64_t>(positions.size());
  // No zero row before the last nonzero one: the search exchanges nothing.
  if (positions.front() >= nonzeroRows) return false;

  const std::vector<int32_t> arrangement = ZeroRowsAfterSearch(positions, liveRows);
  std::vector<int32_t> block;
  block.reserve(arrangement.size());
  for (const int32_t index : arrangement) block.push_back(pendingZeros_[index]);
  for (const int32_t row : pendingZeros_) {
    const int32_t key = keyOf_[row];
    liveKeys_.Add(key, -1);
    rowAtKey_[key] = -1;
    keyOf_[row] = -1;
  }
  zeroBlocks_.push_back(std::move(block));
  pendingZeros_.clear();
  return true;
}

void RowReduction::Eliminate(int32_t pivotRow, int32_t r) {
  isPivot_[pivotRow] = 1;
  const float pivot = EntryOf(Entries(pivotRow), columnAt_[r]);
  if (AboveTolerance(pivot)) {
    // Only columns from r on take part; a row without residue has no other.
    pivotTail_.clear();
    for (const SparseEntry& entry : Entries(pivotRow)) {
      if (entry.column >= columnCount_) break;
      const bool mayBeEarlier = mayHoldResidue_[pivotRow] || passedWithoutPivot_;
      if (!mayBeEarlier || columnPosition_[entry.column] >= r) pivotTail_.push_back(entry);
    }
    for (const ColumnEntry& entry : columnEntries_) {
      if (entry.row == pivotRow) continue;
      const double factor = static_cast<double>(entry.value) / static_cast<double>(pivot);
      const auto stored = static_cast<float>(factor);
      if (stored != 0.0f) factors_[entry.row].push_back(SparseEntry{r, stored});
      if (factor != 0.0) UpdateRow(entry.row, factor, r);
    }
  }
  // Nothing reads a pivot row again.
  SparseRow().swap(rows_[pivotRow]);
  owned_[pivotRow] = 1;
}

void RowReduction::UpdateRow(int32_t row, double factor, int32_t r) {
  const std::span<const SparseEntry> entries = Entries(row);
  const int32_t pivotColumn = columnAt_[r];
  merged_.clear();
  bool nonzero = false;
  std::size_t a = 0;
  std::size_t b = 0;
  const std::size_t aEnd = entries.size();
  const std::size_t bEnd = pivotTail_.size();
  while (a < aEnd || b < bEnd) {
    if (b == bEnd || (a < aEnd && entries[a].column < pivotTail_[b].column)) {
      // Untouched by the pivot row; from column r on a value within the
      // tolerance still becomes exactly 0.
      const SparseEntry& entry = entries[a++];
      if (entry.column >= columnCount_) continue;
      const bool above = AboveTolerance(entry.value);
      if (!above && columnPosition_[entry.column] >= r) continue;
      merged_.push_back(entry);
      nonzero = nonzero || above;
      continue;
    }
    float value;
    const int32_t column = pivotTail_[b].column;
    if (a == aEnd || column < entries[a].column) {
      value = static_cast<float>(0.0 - factor * static_cast<double>(pivotTail_[b].value));
      if (AboveTolerance(value)) columnRows_[column].push_back(row);
    } else {
      value = static_cast<float>(static_cast<double>(entries[a].value) -
                                 factor * static_cast<double>(pivotTail_[b].value));
      ++a;
    }
    ++b;
    if (!AboveTolerance(value)) continue;
    if (column == pivotColumn) mayHoldResidue_[row] = 1;
    merged_.push_back(SparseEntry{column, value});
    nonzero = true;
  }
  SparseRow& stored = rows_[row];
  if (merged_.size() * 2 < stored.capacity()) SparseRow().swap(stored);
  stored.assign(merged_.begin(), merged_.end());
  owned_[row] = 1;
  if (!nonzero && !isZero_[row]) {
    isZero_[row] = 1;
    pendingZeros_.push_back(row);
  }
}

void RowReduction::SwapKeys(int32_t a, int32_t b) {
  const int32_t keyA = keyOf_[a];
  const int32_t keyB = keyOf_[b];
  keyOf_[a] = keyB;
  keyOf_[b] = keyA;
  rowAtKey_[keyA] = b;
  rowAtKey_[keyB] = a;
}

void RowReduction::SwapColumns(int32_t positionA, int32_t positionB) {
  std::swap(columnAt_[positionA], columnAt_[positionB]);
  columnPosition_[columnAt_[positionA]] = positionA;
  columnPosition_[columnAt_[positionB]] = positionB;
}

RowReductionResult RowReduction::Finish(int32_t rank) {
  RowReductionResult result;
  result.rank = rank;
  result.rowOrder.reserve(rows_.size());
  for (int32_t key = 0; key < rowCount_; ++key) {
    if (rowAtKey_[key] >= 0) result.rowOrder.push_back(rowAtKey_[key]);
  }
  for (auto block = zeroBlocks_.rbegin(); block != zeroBlocks_.rend(); ++block) {
    result.rowOrder.insert(result.rowOrder.end(), block->begin(), block->end());
  }
  result.columnOrder = std::move(columnAt_);
  result.factors.resize(rows_.size());
  for (int32_t position = 0; position < rowCount_; ++position) {
    result.factors[position] = std::move(factors_[result.rowOrder[position]]);
  }
  return result;
}

}  // namespace

RowReductionResult ReduceRows(const SparseMatrix& matrix, const std::vector<int32_t>& rows, int32_t columnCount) {
  return RowReduction(matrix, rows, columnCount).Run();
}

}  // namespace plexa
