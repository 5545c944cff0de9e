#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/heatmap_drawer.h"
#include "cli/heatmap_layout.h"
#include "cli/time_course_table.h"
#include "simulation/model_quantity.h"
#include "simulation/output_schedule.h"
#include "simulation/time_course.h"

namespace plexa {
class Model;
struct SimulationSettings;
}  // namespace plexa

namespace plexa::cli {

// Where a simulation's results go as they are computed: the table, each
// heatmap handed to its drawer when its time is reached (no frame is kept
// beyond the one drawn and the one waiting), the values kept for the plot,
// the progress line and the check for Ctrl-C.
class SimulationOutput final : public TimeCourseObserver {
 public:
  struct Choices {
    std::vector<ModelQuantity> tableColumns;
    std::string heatmap;
    std::string heatmapOut;
    // Only one heatmap, at the schedule's single time.
    bool singleHeatmap = false;
    std::vector<int32_t> plotSpecies;
    std::string plotOut;
  };

  SimulationOutput(const Model& model, const SimulationSettings& settings, Choices choices);

  // Lays out the heatmap; an error message when its metabolite has no units.
  std::optional<std::string> Prepare();
  // Before the run: one message for each picture that could not be written
  // (a name of no picture format, a folder that is missing or read-only).
  std::vector<std::string> CheckPictures() const;
  // The table goes to out; name is its path in messages.
  void SetTable(std::FILE* out, TableLayout layout, std::string name);
  // The run's times: its table times go into the table (and the heatmap
  // series and the plot), its single time is the single heatmap's. It must
  // outlive the run.
  void SetSchedule(const OutputSchedule& schedule) { cursor_.emplace(schedule); }
  void SetProgress(bool show, double endTime);

  bool WriteHeader();
  bool Record(double time, const std::vector<double>& amounts) override;
  void Progress(double time) override;
  bool StopRequested() override;
  void EndProgress();

  // Why Record stopped the run: the table or a heatmap could not be written.
  const std::string& RecordFailure() const { return recordFailure_; }
  // Whether a table write failed: the table is then incomplete.
  bool TableFailed() const { return tableFailed_; }
  // Whether the table holds a row of a time after the start, the first
  // result of the integration itself.
  bool TablePassedStart() const { return tablePassedStart_; }
  // Waits for the heatmaps handed over; the message of the first that could
  // not be written.
  std::optional<std::string> FinishHeatmaps();
  // Draws the plot from what was recorded; the error message when it could
  // not be written.
  std::optional<std::string> DrawPlot() const;

 private:
  std::string HeatmapPath(std::size_t frame) const;
  std::optional<std::string> DrawHeatmap(double time, const std::vector<double>& amounts);

  const Model& model_;
  const SimulationSettings& settings_;
  Choices choices_;
  std::optional<TimeCourseTable> table_;
  std::string tableName_;
  std::optional<ScheduleCursor> cursor_;
  std::vector<double> row_;
  std::string recordFailure_;
  bool tableFailed_ = false;
  bool tablePassedStart_ = false;
  HeatmapLayout layout_;
  std::size_t framesDrawn_ = 0;
  std::optional<HeatmapDrawer> drawer_;
  std::vector<double> plotTimes_;
  std::vector<std::vector<double>> plotValues_;
  bool showProgress_ = false;
  double endTime_ = 0;
  std::chrono::steady_clock::time_point lastProgress_;
};

}  // namespace plexa::cli
