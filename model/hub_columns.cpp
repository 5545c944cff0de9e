/*
 * Moves the repeated value of a row out of its entries into one default per hub. TryAdd records
 * each hub's columns, value and first row, and Seal turns these into row defaults. Seal also sizes
 * eliminated_, which LiveHub and Eliminate read once hubs exist, so it must run before them.
 */
#include "model/hub_columns.h"

#include <algorithm>
#include <utility>

namespace plexa {

std::optional<SparseRow> HubColumns::TryAdd(int32_t row, std::span<const SparseEntry> entries, int32_t threshold) {
  // Every row with defaults keeps one per hub, so hubs stay few.
  constexpr std::size_t kMostHubs = 64;
  if (threshold <= 0 || static_cast<int64_t>(entries.size()) < threshold || columns_.size() >= kMostHubs) {
    return std::nullopt;
  }
  if (hubOf_.empty()) hubOf_.assign(columnCount_, -1);
  std::vector<float> values;
  for (const SparseEntry& entry : entries) {
    if (entry.column < columnCount_ && hubOf_[entry.column] < 0) values.push_back(entry.value);
  }
  // Sorting puts equal values side by side, so one pass over the runs finds the longest; on a tie
  // the smaller value stays. Values 2, 1, 1, 1 with threshold 3 give most 3 and common 1, and the
  // entry of 2 goes to rest.
  std::sort(values.begin(), values.end());
  float common = 0.0f;
  int64_t most = 0;
  for (std::size_t k = 0; k < values.size();) {
    std::size_t end = k;
    while (end < values.size() && values[end] == values[k]) ++end;
    if (static_cast<int64_t>(end - k) > most) {
      most = static_cast<int64_t>(end - k);
      common = values[k];
    }
    k = end;
  }
  if (most < threshold) return std::nullopt;

  const auto hub = static_cast<int16_t>(columns_.size());
  std::vector<int32_t> columns;
  SparseRow rest;
  for (const SparseEntry& entry : entries) {
    if (entry.column < columnCount_ && hubOf_[entry.column] < 0 && entry.value == common) {
      hubOf_[entry.column] = hub;
      columns.push_back(entry.column);
    } else {
      rest.push_back(entry);
    }
  }
  live_.push_back(static_cast<int64_t>(columns.size()));
  columns_.push_back(std::move(columns));
  holders_.push_back({row});
  hubValue_.push_back(common);
  return rest;
}

void HubColumns::Seal() {
  if (columns_.empty()) {
    // A rejected TryAdd may have allocated the table; LiveHub reads an empty one as no hubs.
    std::vector<int16_t>().swap(hubOf_);
    return;
  }
  eliminated_.assign(columnCount_, 0);
  for (std::size_t hub = 0; hub < columns_.size(); ++hub) {
    std::vector<float> defaults(columns_.size(), 0.0f);
    defaults[hub] = hubValue_[hub];
    defaults_[holders_[hub].front()] = std::move(defaults);
  }
}

void HubColumns::Eliminate(int32_t column) {
  // This is -1 for a column already eliminated, so a repeated call does not lower live_ twice.
  const int32_t hub = LiveHub(column);
  if (hub < 0) return;
  eliminated_[column] = 1;
  --live_[hub];
}

void HubColumns::SetDefaults(int32_t row, const std::vector<float>& defaults) {
  const std::vector<float>* previous = DefaultsOf(row);
  bool any = false;
  for (std::size_t hub = 0; hub < defaults.size(); ++hub) {
    if (defaults[hub] == 0.0f) continue;
    any = true;
    // A row is listed when its default turns nonzero, not on each update; one that returns to 0
    // stays listed.
    if (previous == nullptr || (*previous)[hub] == 0.0f) holders_[hub].push_back(row);
  }
  if (any) {
    defaults_[row] = defaults;
  } else if (previous != nullptr) {
    defaults_.erase(row);
  }
}

}  // namespace plexa
