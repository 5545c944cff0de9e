/*
 * Ranks each accepted label by its edit distance to the wanted text and copies out the closest
 * ones.
 */
#include "cli/nearest_labels.h"

#include <algorithm>
#include <numeric>

namespace plexa::cli {
namespace {

// The classic two-row dynamic programme over the characters of a and b.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> previous(b.size() + 1);
  std::vector<std::size_t> current(b.size() + 1);
  // Row 0: building the first j characters of b from nothing takes j insertions.
  std::iota(previous.begin(), previous.end(), 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
    }
    std::swap(previous, current);
  }
  // The swap leaves the finished row in previous. With an empty a the loop never runs and row 0
  // gives b.size().
  return previous[b.size()];
}

}  // namespace

std::vector<std::string> NearestLabels(std::string_view wanted, const std::vector<std::string>& accepted,
                                       std::size_t count) {
  // Pairs compare by distance, then position, so equal distances keep the given order although
  // partial_sort is not stable.
  std::vector<std::pair<std::size_t, std::size_t>> ranked;  // distance, position
  ranked.reserve(accepted.size());
  for (std::size_t i = 0; i < accepted.size(); ++i) ranked.emplace_back(EditDistance(wanted, accepted[i]), i);
  // partial_sort must not be given a middle beyond the end when fewer than count labels exist.
  const std::size_t kept = std::min(count, ranked.size());
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept), ranked.end());
  std::vector<std::string> nearest;
  for (std::size_t i = 0; i < kept; ++i) nearest.push_back(accepted[ranked[i].second]);
  return nearest;
}

}  // namespace plexa::cli
