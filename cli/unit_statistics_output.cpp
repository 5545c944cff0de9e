#include "cli/unit_statistics_output.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/interrupt.h"
#include "cli/json_number.h"
#include "cli/table_columns.h"
#include "model/model.h"
#include "simulation/step_rates.h"
#include "simulation/thread_pool.h"

namespace plexa::cli {
namespace {

// A number as the table writes it: the shortest text that reads back to the
// same double, "nan" for none.
std::string Number(double value) { return fmt::format("{}", value); }

}  // namespace

UnitStatisticsOutput::UnitStatisticsOutput(const Model& model, UnitGroups groups, std::FILE* out, bool json,
                                           ThreadPool& pool)
    : model_(model),
      groups_(std::move(groups)),
      out_(out),
      json_(json),
      pool_(pool),
      concentrations_(groups_.names.size()),
      amounts_(groups_.names.size()) {}

namespace {

int64_t GroupNamed(const UnitGroups& groups, const std::string& name) {
  const auto found = std::find(groups.names.begin(), groups.names.end(), name);
  return found == groups.names.end() ? -1 : found - groups.names.begin();
}

}  // namespace

bool UnitStatisticsOutput::KeepBand(const std::string& name) {
  bandGroup_ = GroupNamed(groups_, name);
  bandQuantiles_.assign(kUnitQuantiles.size(), {});
  return bandGroup_ >= 0;
}

bool UnitStatisticsOutput::KeepHistogram(const std::string& name, double time) {
  histogramGroup_ = GroupNamed(groups_, name);
  histogramTime_ = time;
  return histogramGroup_ >= 0;
}

bool UnitStatisticsOutput::AddFlux(const std::string& name) {
  const UnitGroups steps = GroupUnitSteps(model_);
  const int64_t group = GroupNamed(steps, name);
  if (group < 0) return false;
  fluxNames_.push_back("J(" + name + ")");
  fluxSteps_.push_back(steps.members[group]);
  fluxes_.emplace_back();
  return true;
}

bool UnitStatisticsOutput::WriteHeader() {
  if (json_) return std::fputs("[", out_) >= 0;
  const std::string header = fmt::format("{}\tquantity\tof\tn\tmean\tsd\tmin\tmax\tq05\tq25\tq50\tq75\tq95\n",
                                         stateLabel_.empty() ? "time" : "state");
  return std::fputs(header.c_str(), out_) >= 0;
}

bool UnitStatisticsOutput::Finish() { return !json_ || std::fputs("\n]\n", out_) >= 0; }

void UnitStatisticsOutput::WriteRow(double time, const std::string& quantity, const char* of,
                                    const UnitSummary& summary) {
  const auto& q = summary.quantiles;
  if (!json_) {
    text_ += fmt::format("{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\n",
                         stateLabel_.empty() ? Number(time) : stateLabel_, quantity, of,
                         summary.count, Number(summary.mean), Number(summary.standardDeviation),
                         Number(summary.minimum), Number(summary.maximum), Number(q[0]), Number(q[1]), Number(q[2]),
                         Number(q[3]), Number(q[4]));
    return;
  }
  nlohmann::ordered_json record = nlohmann::ordered_json::object();
  if (stateLabel_.empty()) {
    record["time"] = JsonNumber(time);
  } else {
    record["state"] = stateLabel_;
  }
  const std::pair<const char*, double> fields[] = {
      {"mean", summary.mean}, {"sd", summary.standardDeviation}, {"min", summary.minimum}, {"max", summary.maximum},
      {"q05", q[0]},          {"q25", q[1]},                     {"q50", q[2]},          {"q75", q[3]},
      {"q95", q[4]}};
  record["quantity"] = quantity;
  record["of"] = of;
  record["n"] = summary.count;
  for (const auto& [key, value] : fields) record[key] = JsonNumber(value);
  text_ += firstRecord_ ? "\n  " : ",\n  ";
  // Names from SBML may hold bytes that are not UTF-8: replaced, not thrown.
  text_ += record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  firstRecord_ = false;
}

bool UnitStatisticsOutput::Record(double time, const std::vector<double>& amounts) {
  if (histogramGroup_ >= 0 && time == histogramTime_) {
    histogramValues_.clear();
    for (const int32_t m : groups_.members[histogramGroup_]) {
      const Metabolite& metabolite = model_.metabolites[m];
      histogramValues_.push_back(amounts[AmountPosition(model_, m)] /
                                 model_.compartments[metabolite.compartment].volume);
    }
  }
  const bool tableTime = nextTableTime_ < tableTimes_.size() && tableTimes_[nextTableTime_] == time;
  if (!tableTime) return true;
  ++nextTableTime_;
  // One group per chunk: each chunk fills only its own group's summaries,
  // so the result does not depend on the threads.
  pool_.ForEachChunk(static_cast<int64_t>(groups_.names.size()), [&](int64_t g, int) {
    const std::vector<int32_t>& members = groups_.members[g];
    std::vector<double> values(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) values[i] = amounts[AmountPosition(model_, members[i])];
    if (groups_.volumesDiffer) amounts_[g] = Summarise(values);
    for (std::size_t i = 0; i < members.size(); ++i) {
      const Metabolite& metabolite = model_.metabolites[members[i]];
      values[i] = amounts[AmountPosition(model_, members[i])] / model_.compartments[metabolite.compartment].volume;
    }
    concentrations_[g] = Summarise(values);
  });
  pool_.ForEachChunk(static_cast<int64_t>(fluxSteps_.size()), [&](int64_t f, int) {
    std::vector<double> rates;
    rates.reserve(fluxSteps_[f].size());
    for (const int32_t step : fluxSteps_[f]) rates.push_back(static_cast<double>(StepRate(model_, amounts.data(), step)));
    fluxes_[f] = Summarise(rates);
  });
  if (bandGroup_ >= 0) {
    bandTimes_.push_back(time);
    for (std::size_t q = 0; q < kUnitQuantiles.size(); ++q) {
      bandQuantiles_[q].push_back(concentrations_[bandGroup_].quantiles[q]);
    }
  }
  text_.clear();
  for (std::size_t g = 0; g < groups_.names.size(); ++g) {
    WriteRow(time, groups_.names[g], "concentration", concentrations_[g]);
    if (groups_.volumesDiffer) WriteRow(time, groups_.names[g], "amount", amounts_[g]);
  }
  for (std::size_t f = 0; f < fluxNames_.size(); ++f) WriteRow(time, fluxNames_[f], "rate", fluxes_[f]);
  return std::fwrite(text_.data(), 1, text_.size(), out_) == text_.size() && std::fflush(out_) == 0;
}

bool UnitStatisticsOutput::StopRequested() { return InterruptRequested(); }

}  // namespace plexa::cli
