#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "simulation/time_course.h"
#include "simulation/unit_statistics.h"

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
// units differ in volume a second row per metabolite is of "amount"), or
// with json as one JSON array of such records. Each time's statistics are
// computed as it is reached, in memory of one value per unit, the base
// metabolites shared out over the pool's threads.
class UnitStatisticsOutput final : public TimeCourseObserver {
 public:
  UnitStatisticsOutput(const Model& model, UnitGroups groups, std::FILE* out, bool json, ThreadPool& pool);

  bool WriteHeader();
  // Ends the JSON array; false when a write failed.
  bool Finish();
  bool Record(double time, const std::vector<double>& amounts) override;
  // Ctrl-C ends the run, leaving the table that was there.
  bool StopRequested() override;

 private:
  void WriteRow(double time, const std::string& quantity, const char* of, const UnitSummary& summary);

  const Model& model_;
  UnitGroups groups_;
  std::FILE* out_;
  bool json_;
  ThreadPool& pool_;
  bool firstRecord_ = true;
  std::string text_;
  // Per group, the summaries of concentrations and of amounts.
  std::vector<UnitSummary> concentrations_;
  std::vector<UnitSummary> amounts_;
};

}  // namespace plexa::cli
