/*
 * Groups the metabolites or steps of an extended model by base name, and reduces a sample of
 * values to its summary. Both grouping functions make one pass in which the first copy of a name
 * opens a group and a map remembers its number, so groups come in order of appearance and members
 * in ascending index. Summarise works inside the caller's vector, which it shortens by the NaN
 * values and leaves partly sorted.
 */
#include "simulation/unit_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "model/model.h"
#include "model/unit_names.h"

namespace plexa {

UnitGroups GroupUnits(const Model& model) {
  UnitGroups groups;
  // The keys are views, so the text they refer to has to last until the loop ends; groups.names
  // holds its own copies.
  std::unordered_map<std::string_view, std::size_t> groupOf;
  double firstVolume = std::nan("");
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    const Metabolite& metabolite = model.metabolites[m];
    const UnitOfName unit = UnitOfMetabolite(model, m);
    if (unit.kind != UnitOfName::Kind::Cell && unit.kind != UnitOfName::Kind::Soup) continue;
    const auto [found, added] = groupOf.emplace(unit.baseName, groups.names.size());
    if (added) {
      groups.names.emplace_back(unit.baseName);
      groups.members.emplace_back();
    }
    groups.members[found->second].push_back(m);
    const double volume = model.compartments[metabolite.compartment].volume;
    // NaN marks that no volume has been seen yet. The first cell or soup unit sets the reference,
    // and the metabolites skipped above have no influence on it.
    if (std::isnan(firstVolume)) firstVolume = volume;
    groups.volumesDiffer = groups.volumesDiffer || volume != firstVolume;
  }
  return groups;
}

UnitGroups GroupUnitSteps(const Model& model) {
  UnitGroups groups;
  std::unordered_map<std::string_view, std::size_t> groupOf;
  for (int32_t s = 0; s < model.stepCount; ++s) {
    const UnitOfName unit = UnitOfStep(model, s);
    if (unit.kind != UnitOfName::Kind::Cell && unit.kind != UnitOfName::Kind::Soup) continue;
    const auto [found, added] = groupOf.emplace(unit.baseName, groups.names.size());
    if (added) {
      groups.names.emplace_back(unit.baseName);
      groups.members.emplace_back();
    }
    groups.members[found->second].push_back(s);
  }
  return groups;
}

UnitSummary Summarise(std::vector<double>& values) {
  // NaN has to go before the selections below, since it compares false with everything and would
  // break the ordering nth_element relies on.
  values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }), values.end());
  UnitSummary summary;
  summary.count = static_cast<int64_t>(values.size());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (values.empty()) {
    summary.mean = summary.standardDeviation = summary.minimum = summary.maximum = nan;
    summary.quantiles.fill(nan);
    return summary;
  }
  const double n = static_cast<double>(values.size());
  // Summed as differences from the first value, so that equal values have
  // exactly their value as the mean and 0 as the deviation, and a spread
  // small beside the values keeps its digits.
  const double shift = values.front();
  double sum = 0;
  for (const double v : values) sum += v - shift;
  summary.mean = shift + sum / n;
  double squares = 0;
  for (const double v : values) squares += (v - summary.mean) * (v - summary.mean);
  // One value would make this 0 / 0, hence the separate case.
  summary.standardDeviation = values.size() > 1 ? std::sqrt(squares / (n - 1)) : 0;
  // Each quantile needs the order statistics at its position and the next;
  // selecting them in ascending order keeps every selection to the part of
  // the values not yet fixed.
  auto begin = values.begin();
  // For the values 3, 1, 5, 2, 4 the fraction 0.05 lies at position 0.2, between the order
  // statistics 1 and 2, which gives 1.2; the fraction 0.5 lies at position 2 exactly and gives 3.
  for (std::size_t q = 0; q < kUnitQuantiles.size(); ++q) {
    const double position = kUnitQuantiles[q] * (n - 1);
    const auto low = static_cast<std::size_t>(std::floor(position));
    std::nth_element(begin, values.begin() + static_cast<std::ptrdiff_t>(low), values.end());
    const double lowValue = values[low];
    double highValue = lowValue;
    // After the selection nothing behind low is smaller than lowValue, so the least of that part
    // is the next order statistic. Only a single value has no next one, and its position has no
    // fraction to weight it.
    if (low + 1 < values.size()) highValue = *std::min_element(values.begin() + static_cast<std::ptrdiff_t>(low) + 1, values.end());
    summary.quantiles[q] = lowValue + (position - static_cast<double>(low)) * (highValue - lowValue);
    // The next search may start here because kUnitQuantiles ascends, so its low is never smaller.
    // It may be the same one in a small sample, so the element at low stays in the range.
    begin = values.begin() + static_cast<std::ptrdiff_t>(low);
  }
  summary.minimum = *std::min_element(values.begin(), values.end());
  summary.maximum = *std::max_element(values.begin(), values.end());
  return summary;
}

}  // namespace plexa
