#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "simulation/output_schedule.h"
#include "simulation/time_course.h"
#include "simulation/unit_state_statistics.h"

namespace plexa {
class Model;
class ThreadPool;
}  // namespace plexa

namespace plexa::cli {

// plexa simulate --unit-stats: instead of one column per metabolite, the
// statistics of each base metabolite over the units at every output time,
// as a tidy table
//
//   time  quantity  of  n  mean  sd  min  max  q05  q25  q50  q75  q95
//
// one row per time and base metabolite ("of" is "concentration"; where the
// units differ in volume a second row per metabolite is of "amount"), and
// per requested base step ("of" is "rate"), or
// with json as one JSON array of such records. Each time's statistics are
// computed as it is reached, in memory of one value per unit, the base
// metabolites shared out over the pool's threads.
class UnitStatisticsOutput final : public TimeCourseObserver {
 public:
  UnitStatisticsOutput(const Model& model, UnitGroups groups, std::FILE* out, bool json, ThreadPool& pool);

  // The run's times: the table's rows are at its table times, the
  // histogram at its single time. It must outlive the run.
  void SetSchedule(const OutputSchedule& schedule) { cursor_.emplace(schedule); }
  // Keeps the concentration quantiles of a base metabolite at every table
  // time (for the band picture), and its units' concentrations at the
  // schedule's single time (for the histogram). Each returns false when no
  // group has that name.
  bool KeepBand(const std::string& name);
  bool KeepHistogram(const std::string& name);
  // Adds the rate of the base step name over the units, as the quantity
  // "J(NAME)" of "rate", after the metabolites. False when no step of the
  // units has that name.
  bool AddFlux(const std::string& name);

  // The rows are of one named state (a steady state) instead of times: the
  // first column is "state" and holds label.
  void NameState(std::string label) { stateLabel_ = std::move(label); }

  bool WriteHeader();
  // Ends the JSON array; false when a write failed.
  bool Finish();
  bool Record(double time, const std::vector<double>& amounts) override;
  // Ctrl-C ends the run, leaving the table that was there.
  bool StopRequested() override;

  // What KeepBand and KeepHistogram kept: the table times and per quantile
  // (kUnitQuantiles) the values at them; the units' concentrations.
  const std::vector<double>& BandTimes() const { return bandTimes_; }
  const std::vector<std::vector<double>>& BandQuantiles() const { return bandQuantiles_; }
  const std::vector<double>& HistogramValues() const { return histogramValues_; }

 private:
  void WriteRow(double time, const UnitQuantityStatistics& record);

  UnitStateStatistics statistics_;
  std::FILE* out_;
  bool json_;
  ThreadPool& pool_;
  bool firstRecord_ = true;
  std::string text_;
  std::string stateLabel_;
  std::optional<ScheduleCursor> cursor_;
  int64_t bandGroup_ = -1;
  std::vector<double> bandTimes_;
  std::vector<std::vector<double>> bandQuantiles_;
  int64_t histogramGroup_ = -1;
  std::vector<double> histogramValues_;
};

}  // namespace plexa::cli
