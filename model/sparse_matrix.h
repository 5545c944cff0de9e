#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace plexa {

struct SparseEntry {
  int32_t column;
  float value;
};

using SparseRow = std::vector<SparseEntry>;

// A float matrix that stores only its nonzero entries, row by row in column
// order. Extended models have millions of rows with a handful of entries
// each, where a dense matrix would need terabytes, and even one small vector
// per row would cost more than the entries themselves: the rows are packed
// into one array, and only rows changed entry by entry afterwards (Set, Add)
// are kept apart.
class SparseMatrix {
 public:
  // rows x columns, all zero; holds no memory per row.
  void Reset(int32_t rows, int32_t columns);

  int32_t Rows() const { return rows_; }
  int32_t Columns() const { return columns_; }

  float Get(int32_t row, int32_t column) const;
  // Stores value; a value of exactly 0 removes the entry.
  void Set(int32_t row, int32_t column, float value);
  // Adds delta to the entry, in float arithmetic.
  void Add(int32_t row, int32_t column, float delta);

  std::span<const SparseEntry> Row(int32_t row) const;

  // Replaces the whole content by the given rows (row i of the matrix is
  // rows[i]; rows beyond rows.size() are empty). Entries must be nonzero,
  // in increasing column order.
  void AssignRows(std::vector<SparseRow> rows);
  // Replaces the whole content by packed rows: row firstRow + i holds
  // entries[start[i]] .. entries[start[i+1]-1]; rows outside the ones that
  // start describes are empty. Entries as for AssignRows.
  void AssignPacked(std::vector<int64_t> start, std::vector<SparseEntry> entries, int32_t firstRow = 0);

  bool operator==(const SparseMatrix&) const;

 private:
  SparseRow& EditableRow(int32_t row);

  int32_t rows_ = 0;
  int32_t columns_ = 0;
  // Packed rows from firstPacked_ on; empty while no row is packed.
  int32_t firstPacked_ = 0;
  std::vector<int64_t> start_;
  std::vector<SparseEntry> entries_;
  std::unordered_map<int32_t, SparseRow> edited_;
};

}  // namespace plexa
