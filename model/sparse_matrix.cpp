#include "model/sparse_matrix.h"

#include <algorithm>

namespace plexa {
namespace {

auto FindColumn(std::vector<SparseEntry>& row, int32_t column) {
  return std::lower_bound(row.begin(), row.end(), column,
                          [](const SparseEntry& entry, int32_t wanted) { return entry.column < wanted; });
}

}  // namespace

void SparseMatrix::Reset(int32_t rows, int32_t columns) {
  columns_ = columns;
  rows_.clear();
  rows_.shrink_to_fit();
  rows_.resize(static_cast<std::size_t>(std::max(rows, 0)));
}

float SparseMatrix::Get(int32_t row, int32_t column) const {
  const auto& entries = rows_[row];
  auto found = std::lower_bound(entries.begin(), entries.end(), column,
                                [](const SparseEntry& entry, int32_t wanted) { return entry.column < wanted; });
  return found != entries.end() && found->column == column ? found->value : 0.0f;
}

void SparseMatrix::Set(int32_t row, int32_t column, float value) {
  auto& entries = rows_[row];
  auto found = FindColumn(entries, column);
  const bool present = found != entries.end() && found->column == column;
  if (value == 0.0f) {
    if (present) entries.erase(found);
    return;
  }
  if (present) {
    found->value = value;
  } else {
    entries.insert(found, SparseEntry{column, value});
  }
}

void SparseMatrix::Add(int32_t row, int32_t column, float delta) { Set(row, column, Get(row, column) + delta); }

bool SparseMatrix::operator==(const SparseMatrix& other) const {
  if (columns_ != other.columns_ || rows_.size() != other.rows_.size()) return false;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const auto& a = rows_[i];
    const auto& b = other.rows_[i];
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
      if (a[k].column != b[k].column || a[k].value != b[k].value) return false;
    }
  }
  return true;
}

}  // namespace plexa
