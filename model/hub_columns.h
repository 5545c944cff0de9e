#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "model/sparse_matrix.h"

namespace plexa {

// Hub columns of the reduction. When one row holds many entries of one value
// (the external unit of a soup takes part in a transport step with every
// unit), those columns form a hub. A row then holds one default value per
// hub, which stands for its entry in every hub column not yet eliminated,
// and stores only the entries that differ from it.
class HubColumns {
 public:
  explicit HubColumns(int32_t columnCount) : columnCount_(columnCount) {}

  // Makes the columns in which `entries` hold their most common value a hub
  // when that value occurs at least `threshold` times among columns below
  // the column count and of no other hub. Returns the row's other entries,
  // which the row keeps, or nothing when no hub was made.
  std::optional<SparseRow> TryAdd(int32_t row, std::span<const SparseEntry> entries, int32_t threshold);
  // Gives every hub row its default; call after the last TryAdd.
  void Seal();

  std::size_t Count() const { return columns_.size(); }
  // The hub of a column not yet eliminated, else -1.
  int32_t LiveHub(int32_t column) const {
    if (hubOf_.empty() || eliminated_[column]) return -1;
    return hubOf_[column];
  }
  const std::vector<int32_t>& Columns(int32_t hub) const { return columns_[hub]; }
  // Number of the hub's columns not yet eliminated.
  int64_t Live(int32_t hub) const { return live_[hub]; }
  void Eliminate(int32_t column);

  // One value per hub, or nullptr for a row whose defaults are all 0.
  const std::vector<float>* DefaultsOf(int32_t row) const {
    if (defaults_.empty()) return nullptr;
    auto found = defaults_.find(row);
    return found != defaults_.end() ? &found->second : nullptr;
  }
  void SetDefaults(int32_t row, const std::vector<float>& defaults);
  void Forget(int32_t row) { defaults_.erase(row); }
  // Rows that may hold a nonzero default of the hub: every such row, and
  // others since; the caller prunes the list.
  std::vector<int32_t>& Holders(int32_t hub) { return holders_[hub]; }

 private:
  int32_t columnCount_;
  std::vector<int16_t> hubOf_;
  std::vector<uint8_t> eliminated_;
  std::vector<std::vector<int32_t>> columns_;
  std::vector<int64_t> live_;
  std::vector<std::vector<int32_t>> holders_;
  std::vector<float> hubValue_;
  std::unordered_map<int32_t, std::vector<float>> defaults_;
};

}  // namespace plexa
