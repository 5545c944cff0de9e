/*
 * Turns the text of build options into requests and then applies them to a base model. Parsing
 * needs no model, so a misspelt metabolite or label is found only in ApplyToBase, once the base is
 * loaded. The functions that return an optional string use it for the error text, and nullopt
 * means success.
 */
#include "cli/build_options.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <charconv>
#include <cmath>
#include <unordered_set>

#include "app/heterogeneity_entries.h"
#include "cli/nearest_labels.h"
#include "model/model.h"

namespace plexa::cli {
namespace {

// The error text in ParseScatter spells this limit out as 1e300, so the two must change together.
constexpr double kMaxAmplitude = 1e300;

// The whole text as a number, in the C locale's syntax.
std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // Requiring the scan to stop at the end rejects trailing text such as "1.5x". from_chars also
  // accepts "inf" and "nan", which the finite test turns away.
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// For an unsigned type from_chars takes no minus sign and reports overflow as an error, so "-1"
// and "4294967296" both fail here. Zero passes and is left to the range test in ParseGridSize.
std::optional<uint32_t> ParseSide(std::string_view text) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

struct DistributionName {
  const char* name;
  ScatterDistribution distribution;
};

// Names are matched exactly, case included. The error at the end of ParseScatter lists them again
// by hand, so a new entry belongs in both places.
constexpr DistributionName kDistributions[] = {
    {"exact", ScatterDistribution::Exact}, {"uniform", ScatterDistribution::Uniform}, {"normal", ScatterDistribution::Normal}, {"posnormal", ScatterDistribution::PosNormal}};

std::string UnknownLabel(const std::string& label, const std::vector<HeterogeneityEntry>& entries) {
  std::vector<std::string> accepted;
  // The views point into the labels of entries, which outlives this set. Several entries can share
  // a label, and each label should be suggested once.
  std::unordered_set<std::string_view> seen;
  for (const HeterogeneityEntry& entry : entries) {
    if (seen.insert(entry.label).second) accepted.push_back(entry.label);
  }
  const std::vector<std::string> nearest = NearestLabels(label, accepted);
  if (nearest.empty()) return fmt::format("the base model has no value labelled '{}'; it has none to scatter", label);
  return fmt::format("the base model has no value labelled '{}'; the nearest are {} ('plexa info BASE' lists all)",
                     label, fmt::join(nearest, ", "));
}

}  // namespace

// Splits at the first 'x', so "3x4x5" leaves "4x5" as the column text, which fails to parse. The
// outputs are written only when both sides are valid; on an error they keep their earlier values.
std::optional<std::string> ParseGridSize(std::string_view text, uint32_t& rows, uint32_t& columns) {
  const std::size_t x = text.find('x');
  const auto parsedRows = x == std::string_view::npos ? std::nullopt : ParseSide(text.substr(0, x));
  const auto parsedColumns = x == std::string_view::npos ? std::nullopt : ParseSide(text.substr(x + 1));
  const auto inRange = [](const std::optional<uint32_t>& side) { return side && *side >= 1 && *side <= kMaxGridSide; };
  if (!inRange(parsedRows) || !inRange(parsedColumns)) {
    return fmt::format("grid size '{}' must be ROWSxCOLUMNS, each from 1 to {}", text, kMaxGridSide);
  }
  rows = *parsedRows;
  columns = *parsedColumns;
  return std::nullopt;
}

std::optional<std::string> ParseMobile(std::string_view text, MobileRequest& request) {
  // Splitting at the last '=' lets a name contain one: "A=B=0.5" gives the name "A=B" and the rate
  // 0.5. Such a name therefore needs an explicit rate, because "A=B" alone would read "B" as the
  // rate. With no '=' the whole text is the name and the rate stays 1.
  const std::size_t equals = text.rfind('=');
  request.name = std::string(text.substr(0, equals));
  request.rate = 1.0;
  if (equals == std::string_view::npos) return std::nullopt;
  // A negative rate constant makes transport run against the gradient.
  const auto rate = ParseNumber(text.substr(equals + 1));
  if (!rate || *rate < 0) return fmt::format("transport rate of '{}' must be a finite number from 0 up", request.name);
  request.rate = *rate;
  return std::nullopt;
}

std::optional<std::string> ParseScatter(std::string_view text, ScatterRequest& request) {
  // The last '=' ends the label, and the colon is looked for only after it, so a label may contain
  // both characters. "k1=normal:20" gives the label "k1", the distribution normal and the
  // amplitude 20.
  const std::size_t equals = text.rfind('=');
  if (equals == std::string_view::npos) return fmt::format("scatter '{}' must be LABEL=DIST[:AMPLITUDE]", text);
  request.label = std::string(text.substr(0, equals));
  std::string_view distribution = text.substr(equals + 1);
  // Starts from a default Scatter, whose amplitude stands when the text gives none.
  request.scatter = Scatter{};
  if (const std::size_t colon = distribution.find(':'); colon != std::string_view::npos) {
    const auto amplitude = ParseNumber(distribution.substr(colon + 1));
    if (!amplitude || *amplitude < 0 || *amplitude > kMaxAmplitude) {
      return fmt::format("amplitude of '{}' must be a number from 0 to 1e300 (percent)", request.label);
    }
    request.scatter.amplitude = *amplitude;
    distribution = distribution.substr(0, colon);
  }
  for (const auto& known : kDistributions) {
    if (distribution != known.name) continue;
    request.scatter.distribution = known.distribution;
    return std::nullopt;
  }
  return fmt::format("distribution '{}' must be one of exact, uniform, normal, posnormal", distribution);
}

std::optional<std::string> ApplyToBase(Model& base, const std::vector<MobileRequest>& mobile,
                                       const std::vector<ScatterRequest>& scatters) {
  // Every metabolite with the requested name is marked, not just the first. Requests are applied
  // as they are met, so an unknown name leaves the earlier ones in the model; the caller should
  // give up on the model after an error.
  for (const MobileRequest& request : mobile) {
    bool found = false;
    for (int32_t j = 0; j < base.metaboliteCount; ++j) {
      Metabolite& metabolite = base.metabolites[j];
      if (metabolite.name != request.name) continue;
      metabolite.mobile = 1;
      base.SetTransportRate(j, request.rate);
      found = true;
    }
    if (!found) return fmt::format("the base model has no metabolite '{}'", request.name);
  }
  if (scatters.empty()) return std::nullopt;
  // The entries point at scatters inside the base, so they are listed after the mobile requests
  // have been applied, and writing through them changes the model itself.
  const std::vector<HeterogeneityEntry> entries = ListHeterogeneityEntries(base);
  for (const ScatterRequest& request : scatters) {
    bool found = false;
    // The loop runs on after a match so that entries sharing a label all receive the scatter. If
    // two requests name the same label, the later one wins.
    for (const HeterogeneityEntry& entry : entries) {
      if (entry.label != request.label) continue;
      *entry.scatter = request.scatter;
      found = true;
    }
    if (!found) return UnknownLabel(request.label, entries);
  }
  return std::nullopt;
}

}  // namespace plexa::cli
