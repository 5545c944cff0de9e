/*
 * Turns the amounts at each output time into rows of statistics over the units, as a tab-separated
 * table or a JSON array. The setup calls (SetSchedule, KeepBand, KeepHistogram, AddFlux,
 * NameState) come before the run, then WriteHeader, one Record per output time, and Finish. Record
 * steps the schedule cursor, has statistics_ compute the summaries and gathers the rows in text_
 * before writing them in one go. Values for the band and histogram are kept in memory on the way.
 */
#include "cli/unit_statistics_output.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "cli/interrupt.h"
#include "cli/json_number.h"
#include "simulation/thread_pool.h"

namespace plexa::cli {
namespace {

// A number as the table writes it: the shortest text that reads back to the
// same double, "nan" for none.
std::string Number(double value) { return fmt::format("{}", value); }

}  // namespace

UnitStatisticsOutput::UnitStatisticsOutput(const Model& model, UnitGroups groups, std::FILE* out, bool json,
                                           ThreadPool& pool)
    : statistics_(model, std::move(groups)), out_(out), json_(json), pool_(pool) {}

bool UnitStatisticsOutput::KeepBand(const std::string& name) {
  bandGroup_ = statistics_.GroupNamed(name);
  // One empty series per quantile, which Record then extends. Without this step its indexing of
  // bandQuantiles_ would run past the end.
  bandQuantiles_.assign(kUnitQuantiles.size(), {});
  return bandGroup_ >= 0;
}

bool UnitStatisticsOutput::KeepHistogram(const std::string& name) {
  histogramGroup_ = statistics_.GroupNamed(name);
  return histogramGroup_ >= 0;
}

bool UnitStatisticsOutput::AddFlux(const std::string& name) { return statistics_.AddFlux(name); }

bool UnitStatisticsOutput::WriteHeader() {
  // Only the bracket, without a line break: each record brings its own in WriteRow. A run without
  // records thus ends as "[", a line break and "]".
  if (json_) return std::fputs("[", out_) >= 0;
  const std::string header = fmt::format("{}\tquantity\tof\tn\tmean\tsd\tmin\tmax\tq05\tq25\tq50\tq75\tq95\n",
                                         stateLabel_.empty() ? "time" : "state");
  return std::fputs(header.c_str(), out_) >= 0;
}

bool UnitStatisticsOutput::Finish() { return !json_ || std::fputs("\n]\n", out_) >= 0; }

// Appends one row to text_ and writes nothing itself; Record does the writing. The five quantiles
// are taken by position under the headings q05 to q95, so their order in the summary must match.
void UnitStatisticsOutput::WriteRow(double time, const UnitQuantityStatistics& statistics) {
  const UnitSummary& summary = statistics.summary;
  const std::string& quantity = statistics.quantity;
  const char* of = statistics.of;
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
  // The flag lasts for the whole run, not for one time, so the first record of a later time still
  // gets the comma that parts it from the one before.
  text_ += firstRecord_ ? "\n  " : ",\n  ";
  // Names from SBML may hold bytes that are not UTF-8: replaced, not thrown.
  text_ += record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  firstRecord_ = false;
}

bool UnitStatisticsOutput::Record(double time, const std::vector<double>& amounts) {
  // Takes one step for each call, ahead of the early return below, so that k stays in line with
  // the run's output times. The cursor exists only after SetSchedule.
  const std::size_t k = cursor_->Next();
  const OutputSchedule& schedule = cursor_->Schedule();
  // A time can be both the single time and a table time, so this test does not exclude the one
  // below.
  if (histogramGroup_ >= 0 && schedule.IsSingleTime(k)) {
    histogramValues_ = statistics_.Concentrations(histogramGroup_, amounts.data());
  }
  // A time outside the table has nothing to write, which counts as success.
  if (!schedule.IsTableTime(k)) return true;
  statistics_.Summarise(amounts.data(), pool_);
  if (bandGroup_ >= 0) {
    bandTimes_.push_back(time);
    const UnitSummary& band = statistics_.ConcentrationsOf(bandGroup_);
    // Grows in step with bandTimes_: the value at index 2 of each series belongs to the third
    // table time.
    for (std::size_t q = 0; q < kUnitQuantiles.size(); ++q) bandQuantiles_[q].push_back(band.quantiles[q]);
  }
  text_.clear();
  for (const UnitQuantityStatistics& record : statistics_.Records()) WriteRow(time, record);
  // All rows of a time go out in one write and are flushed, so a reader of the file sees them as
  // soon as the time is done. A short write or a failed flush gives false.
  return std::fwrite(text_.data(), 1, text_.size(), out_) == text_.size() && std::fflush(out_) == 0;
}

bool UnitStatisticsOutput::StopRequested() { return InterruptRequested(); }

}  // namespace plexa::cli
