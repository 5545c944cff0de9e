/*
 * Reduces the amounts of one state to a summary per quantity over the units. The constructor and
 * AddFlux lay out the records, and Summarise then overwrites their summaries in place for each
 * state it is given. Lookups rest on that layout: the groups' records come first, one or two per
 * group, followed by one per added flux in the order of fluxSteps_.
 */
#include "simulation/unit_state_statistics.h"

#include <algorithm>

#include "model/model.h"
#include "simulation/model_quantity.h"
#include "simulation/step_rates.h"
#include "simulation/thread_pool.h"

namespace plexa {
namespace {

int64_t Named(const UnitGroups& groups, const std::string& name) {
  const auto found = std::find(groups.names.begin(), groups.names.end(), name);
  return found == groups.names.end() ? -1 : found - groups.names.begin();
}

}  // namespace

UnitStateStatistics::UnitStateStatistics(const Model& model, UnitGroups groups)
    : model_(model), groups_(std::move(groups)) {
  records_.reserve(groups_.names.size() * (groups_.volumesDiffer ? 2 : 1));
  for (const std::string& name : groups_.names) {
    // The concentration goes first, so ConcentrationsOf can find it by the stride alone. With
    // three groups of differing volumes, group 2 has its concentration at 4 and its amount at 5,
    // and the first flux is at 6.
    records_.push_back({name, "concentration", {}});
    if (groups_.volumesDiffer) records_.push_back({name, "amount", {}});
  }
}

bool UnitStateStatistics::AddFlux(const std::string& name) {
  const UnitGroups steps = GroupUnitSteps(model_);
  const int64_t group = Named(steps, name);
  if (group < 0) return false;
  // Both vectors grow together, which keeps flux f at record firstFlux + f. A name that is not
  // found returns before either is touched.
  fluxSteps_.push_back(steps.members[group]);
  records_.push_back({"J(" + name + ")", "rate", {}});
  return true;
}

int64_t UnitStateStatistics::GroupNamed(const std::string& name) const { return Named(groups_, name); }

// The index is not checked, so a caller has to rule out the -1 of GroupNamed first.
const UnitSummary& UnitStateStatistics::ConcentrationsOf(int64_t group) const {
  return records_[static_cast<std::size_t>(group) * (groups_.volumesDiffer ? 2 : 1)].summary;
}

std::vector<double> UnitStateStatistics::Concentrations(int64_t group, const double* amounts) const {
  const std::vector<int32_t>& members = groups_.members[group];
  std::vector<double> values(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) values[i] = ConcentrationAt(model_, members[i], amounts);
  return values;
}

void UnitStateStatistics::Summarise(const double* amounts, ThreadPool& pool) {
  const std::size_t perGroup = groups_.volumesDiffer ? 2 : 1;
  // A chunk writes only the records of its own group and records_ keeps its size, so the chunks
  // need no lock.
  pool.ForEachChunk(static_cast<int64_t>(groups_.names.size()), [&](int64_t g, int) {
    const std::vector<int32_t>& members = groups_.members[g];
    std::vector<double> values(members.size());
    if (groups_.volumesDiffer) {
      for (std::size_t i = 0; i < members.size(); ++i) values[i] = amounts[AmountPosition(model_, members[i])];
      records_[g * perGroup + 1].summary = plexa::Summarise(values);
    }
    for (std::size_t i = 0; i < members.size(); ++i) values[i] = ConcentrationAt(model_, members[i], amounts);
    records_[g * perGroup].summary = plexa::Summarise(values);
  });
  const std::size_t firstFlux = groups_.names.size() * perGroup;
  pool.ForEachChunk(static_cast<int64_t>(fluxSteps_.size()), [&](int64_t f, int) {
    std::vector<double> rates;
    rates.reserve(fluxSteps_[f].size());
    for (const int32_t step : fluxSteps_[f]) rates.push_back(static_cast<double>(StepRate(model_, amounts, step)));
    records_[firstFlux + f].summary = plexa::Summarise(rates);
  });
}

}  // namespace plexa
