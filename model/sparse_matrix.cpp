/*
 * Serves each row from one of two places: a row changed entry by entry lives in edited_ and hides
 * its packed form, and any other row is a slice of entries_ bounded by start_. Row makes this
 * choice for Get, EditableRow and the comparison, so they agree on the content. Set works on a
 * copy of the row in edited_, while the packed arrays are only replaced or dropped as a whole.
 */
#include "model/sparse_matrix.h"

#include <algorithm>
#include <utility>

namespace plexa {
namespace {

// Finds the first entry at or after column, which is both where a present entry sits and where a
// missing one must be inserted to keep the row sorted.
auto FindColumn(SparseRow& row, int32_t column) {
  return std::lower_bound(row.begin(), row.end(), column,
                          [](const SparseEntry& entry, int32_t wanted) { return entry.column < wanted; });
}

}  // namespace

void SparseMatrix::Reset(int32_t rows, int32_t columns) {
  rows_ = std::max(rows, 0);
  columns_ = columns;
  firstPacked_ = 0;
  // Swapping with a temporary gives the memory back, where clear() would keep the vector's
  // capacity.
  std::vector<int64_t>().swap(start_);
  std::vector<SparseEntry>().swap(entries_);
  std::unordered_map<int32_t, SparseRow>().swap(edited_);
}

std::span<const SparseEntry> SparseMatrix::Row(int32_t row) const {
  if (!edited_.empty()) {
    auto found = edited_.find(row);
    if (found != edited_.end()) return found->second;
  }
  // start_ has one element more than there are packed rows. With firstPacked_ 10 and start_ {0, 2,
  // 5}, row 11 gives packed 1 and entries 2 to 4, while row 12 gives packed 2 and an empty span.
  const int64_t packed = static_cast<int64_t>(row) - firstPacked_;
  if (packed < 0 || packed + 1 >= static_cast<int64_t>(start_.size())) return {};
  return std::span<const SparseEntry>(entries_.data() + start_[packed], entries_.data() + start_[packed + 1]);
}

float SparseMatrix::Get(int32_t row, int32_t column) const {
  const auto entries = Row(row);
  auto found = std::lower_bound(entries.begin(), entries.end(), column,
                                [](const SparseEntry& entry, int32_t wanted) { return entry.column < wanted; });
  return found != entries.end() && found->column == column ? found->value : 0.0f;
}

SparseRow& SparseMatrix::EditableRow(int32_t row) {
  auto found = edited_.find(row);
  if (found != edited_.end()) return found->second;
  const auto packed = Row(row);
  // The packed slice stays in entries_, but Row looks in edited_ first and no longer reaches it.
  return edited_.emplace(row, SparseRow(packed.begin(), packed.end())).first->second;
}

void SparseMatrix::Set(int32_t row, int32_t column, float value) {
  SparseRow& entries = EditableRow(row);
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

// A sum that cancels to exactly 0 removes the entry, since Set does the storing.
void SparseMatrix::Add(int32_t row, int32_t column, float delta) { Set(row, column, Get(row, column) + delta); }

void SparseMatrix::AssignRows(std::vector<SparseRow> rows) {
  std::vector<int64_t> start(static_cast<std::size_t>(rows_) + 1, 0);
  int64_t total = 0;
  for (int32_t i = 0; i < rows_; ++i) {
    // Each start is the total before its own row is added: rows of 2, 0 and 3 entries give 0, 2,
    // 2, 5.
    start[i] = total;
    if (i < static_cast<int32_t>(rows.size())) total += static_cast<int64_t>(rows[i].size());
  }
  start[rows_] = total;
  std::vector<SparseEntry> entries;
  entries.reserve(static_cast<std::size_t>(total));
  for (int32_t i = 0; i < rows_ && i < static_cast<int32_t>(rows.size()); ++i) {
    entries.insert(entries.end(), rows[i].begin(), rows[i].end());
    // Freeing each source row once it is copied avoids holding all of them until the end.
    SparseRow().swap(rows[i]);
  }
  AssignPacked(std::move(start), std::move(entries));
}

void SparseMatrix::AssignPacked(std::vector<int64_t> start, std::vector<SparseEntry> entries, int32_t firstRow) {
  // Rows left in edited_ would hide the new packed rows of the same index.
  std::unordered_map<int32_t, SparseRow>().swap(edited_);
  firstPacked_ = firstRow;
  start_ = std::move(start);
  entries_ = std::move(entries);
}

bool SparseMatrix::operator==(const SparseMatrix& other) const {
  if (columns_ != other.columns_ || rows_ != other.rows_) return false;
  for (int32_t i = 0; i < rows_; ++i) {
    // Reading through Row makes equality depend on content alone, not on which rows are packed or
    // edited.
    const auto a = Row(i);
    const auto b = other.Row(i);
    if (!std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SparseEntry& x, const SparseEntry& y) {
          return x.column == y.column && x.value == y.value;
        })) {
      return false;
    }
  }
  return true;
}

}  // namespace plexa
