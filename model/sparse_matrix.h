#pragma once

#include <cstdint>
#include <vector>

namespace plexa {

struct SparseEntry {
  int32_t column;
  float value;
};

// A float matrix that stores only its nonzero entries, row by row in column
// order. Extended models have millions of rows with a handful of entries
// each, where a dense matrix would need terabytes.
class SparseMatrix {
 public:
  // rows x columns, all zero.
  void Reset(int32_t rows, int32_t columns);

  int32_t Rows() const { return static_cast<int32_t>(rows_.size()); }
  int32_t Columns() const { return columns_; }

  float Get(int32_t row, int32_t column) const;
  // Stores value; a value of exactly 0 removes the entry.
  void Set(int32_t row, int32_t column, float value);
  // Adds delta to the entry, in float arithmetic.
  void Add(int32_t row, int32_t column, float delta);

  const std::vector<SparseEntry>& Row(int32_t row) const { return rows_[row]; }
  std::vector<SparseEntry>& MutableRow(int32_t row) { return rows_[row]; }

  bool operator==(const SparseMatrix&) const;

 private:
  int32_t columns_ = 0;
  std::vector<std::vector<SparseEntry>> rows_;
};

}  // namespace plexa
