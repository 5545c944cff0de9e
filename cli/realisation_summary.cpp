#include "cli/realisation_summary.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/population_runs.h"
#include "simulation/unit_statistics.h"

namespace plexa::cli {
namespace {

constexpr const char* kStatistics[] = {"mean", "sd", "min", "max", "q05", "q25", "q50", "q75", "q95"};
constexpr std::size_t kStatisticCount = std::size(kStatistics);

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line = line.substr(tab + 1);
  }
}

std::optional<double> Number(std::string_view text) {
  double value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || stop != text.data() + text.size()) return std::nullopt;
  return value;
}

// One time, quantity and kind over the realisations.
struct Group {
  std::string key;
  std::size_t realisations = 0;
  std::vector<std::vector<double>> values = std::vector<std::vector<double>>(kStatisticCount);
};

}  // namespace

std::optional<std::string> SummariseRealisations(const std::string& table, std::string& summary) {
  std::string_view rest(table);
  const std::size_t headerEnd = rest.find('\n');
  if (headerEnd == std::string_view::npos) return "the ensemble's table has no header";
  const std::vector<std::string_view> header = Fields(rest.substr(0, headerEnd));
  const bool timed = header.size() > 1 && header[1] == "time";
  // seed, [time], quantity, of, n, then the statistics.
  const std::size_t keyFields = timed ? 3 : 2;
  const std::size_t width = 1 + keyFields + 1 + kStatisticCount;
  if (header.empty() || header[0] != "seed" || header.size() != width) return "the ensemble's table has another header";
  rest.remove_prefix(headerEnd + 1);
  std::vector<Group> groups;
  std::unordered_map<std::string, std::size_t> groupOf;
  for (std::size_t line = 2; !rest.empty(); ++line) {
    const std::size_t end = rest.find('\n');
    const std::vector<std::string_view> fields = Fields(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (fields.size() != width) return fmt::format("line {} of the ensemble's table has {} fields, not {}", line, fields.size(), width);
    std::string key;
    for (std::size_t f = 1; f <= keyFields; ++f) key += std::string(fields[f]) + '\t';
    const auto [found, added] = groupOf.emplace(key, groups.size());
    if (added) groups.push_back({key});
    Group& group = groups[found->second];
    ++group.realisations;
    for (std::size_t s = 0; s < kStatisticCount; ++s) {
      const std::optional<double> value = Number(fields[1 + keyFields + 1 + s]);
      if (!value) return fmt::format("line {} of the ensemble's table holds a field that is no number", line);
      group.values[s].push_back(*value);
    }
  }
  summary = timed ? "time\tquantity\tof\trealisations" : "quantity\tof\trealisations";
  for (const char* statistic : kStatistics) summary += fmt::format("\t{}\t{}_se", statistic, statistic);
  summary += '\n';
  for (Group& group : groups) {
    summary += group.key + fmt::format("{}", group.realisations);
    for (std::vector<double>& values : group.values) {
      const UnitSummary over = Summarise(values);
      const double error = over.count > 0 ? over.standardDeviation / std::sqrt(static_cast<double>(over.count))
                                          : std::nan("");
      summary += '\t' + TableNumber(over.mean) + '\t' + TableNumber(error);
    }
    summary += '\n';
  }
  return std::nullopt;
}

}  // namespace plexa::cli
