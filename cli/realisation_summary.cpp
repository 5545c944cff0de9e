/*
 * Gathers an ensemble's rows into groups by time, quantity and kind of values, then writes one
 * line of means and standard errors per group. Add may be called many times, with the line count
 * and the groups carrying over between calls; Text only reads the groups. Each call must be given
 * whole rows, since a row cut in two would be read as two short ones.
 */
#include "cli/realisation_summary.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/population_runs.h"
#include "cli/tab_fields.h"
#include "simulation/unit_statistics.h"

namespace plexa::cli {
namespace {

// The order is that of the input columns: a statistic's index here is also its index in
// Group::values and its offset in a row.
constexpr const char* kStatistics[] = {"mean", "sd", "min", "max", "q05", "q25", "q50", "q75", "q95"};
constexpr std::size_t kStatisticCount = std::size(kStatistics);

// The whole field must be a number: an empty field or one with trailing characters gives nothing.
std::optional<double> Number(std::string_view text) {
  double value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || stop != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

RealisationSummary::RealisationSummary(bool timed) : timed_(timed) {}

std::optional<std::string> RealisationSummary::Add(std::string_view rows) {
  // seed, [time], quantity, of, n, then the statistics.
  const std::size_t keyFields = timed_ ? 3 : 2;
  // With a time column a row has 1 + 3 + 1 + 9 = 14 fields, without one 13.
  const std::size_t width = 1 + keyFields + 1 + kStatisticCount;
  while (!rows.empty()) {
    ++line_;
    const std::size_t end = rows.find('\n');
    const std::vector<std::string_view> fields = TabFields(rows.substr(0, end));
    rows.remove_prefix(end == std::string_view::npos ? rows.size() : end + 1);
    if (fields.size() != width) {
      return fmt::format("line {} of the ensemble's table has {} fields, not {}", line_, fields.size(), width);
    }
    std::string key;
    // The key keeps its trailing tab, so Text can put the realisation count straight after it.
    for (std::size_t f = 1; f <= keyFields; ++f) key += std::string(fields[f]) + '\t';
    const auto [found, added] = groupOf_.emplace(key, groups_.size());
    if (added) groups_.push_back({key, 0, std::vector<std::vector<double>>(kStatisticCount)});
    Group& group = groups_[found->second];
    ++group.realisations;
    for (std::size_t s = 0; s < kStatisticCount; ++s) {
      // Skips the seed, the key and n: the mean is field 5 with a time column, field 4 without.
      const std::optional<double> value = Number(fields[1 + keyFields + 1 + s]);
      if (!value) return fmt::format("line {} of the ensemble's table holds a field that is no number", line_);
      group.values[s].push_back(*value);
    }
  }
  return std::nullopt;
}

std::string RealisationSummary::Text() const {
  std::string summary = timed_ ? "time\tquantity\tof\trealisations" : "quantity\tof\trealisations";
  for (const char* statistic : kStatistics) summary += fmt::format("\t{}\t{}_se", statistic, statistic);
  summary += '\n';
  for (const Group& group : groups_) {
    summary += group.key + fmt::format("{}", group.realisations);
    for (std::vector<double> values : group.values) {
      const UnitSummary over = Summarise(values);
      // Statistics of 1 and 3 give a deviation of 1.414 over the root of 2, an error of 1. With no
      // value counted the error is NaN, not a division by zero.
      const double error = over.count > 0 ? over.standardDeviation / std::sqrt(static_cast<double>(over.count))
                                          : std::nan("");
      summary += '\t' + TableNumber(over.mean) + '\t' + TableNumber(error);
    }
    summary += '\n';
  }
  return summary;
}

}  // namespace plexa::cli
