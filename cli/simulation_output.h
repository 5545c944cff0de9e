#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/heatmap_layout.h"
#include "cli/table_columns.h"
#include "cli/time_course_table.h"
#include "simulation/time_course.h"

namespace plexa {
class Model;
struct SimulationSettings;
}  // namespace plexa

namespace plexa::cli {

// Where a simulation's results go as they are computed: the table, the
// values kept for the pictures, the progress line and the check for Ctrl-C.
class SimulationOutput final : public TimeCourseObserver {
 public:
  struct Choices {
    std::vector<TableColumn> tableColumns;
    std::string heatmap;
    std::string heatmapOut;
    std::optional<double> heatmapAt;
    std::vector<int32_t> plotSpecies;
    std::string plotOut;
  };

  SimulationOutput(const Model& model, const SimulationSettings& settings, Choices choices);

  // Lays out the heatmap; an error message when its metabolite has no units.
  std::optional<std::string> Prepare();
  void SetTable(std::FILE* out, TableLayout layout);
  // The times whose state goes into the table (and the heatmap series and
  // the plot); any other recorded time is the heatmap's single time.
  void SetTableTimes(std::vector<double> times) { tableTimes_ = std::move(times); }
  void SetProgress(bool show, double endTime);

  bool WriteHeader();
  bool Record(double time, const std::vector<double>& amounts) override;
  void Progress(double time) override;
  bool StopRequested() override;
  void EndProgress();

  // The errno of the failed table write.
  int WriteErrno() const { return writeErrno_; }
  // Draws the pictures from what was recorded; one message per picture that
  // could not be written.
  std::vector<std::string> DrawPictures() const;

 private:
  double Concentration(int32_t metabolite, const std::vector<double>& amounts) const;
  std::string HeatmapPath(std::size_t frame, std::size_t frameCount) const;

  const Model& model_;
  const SimulationSettings& settings_;
  Choices choices_;
  std::optional<TimeCourseTable> table_;
  std::vector<double> tableTimes_;
  std::size_t nextTableTime_ = 0;
  std::vector<double> row_;
  int writeErrno_ = 0;
  HeatmapLayout layout_;
  // One frame of heatmap concentrations per recorded time, in the order of
  // layout_.metabolites; floats halve what a long run of a large grid keeps.
  std::vector<double> frameTimes_;
  std::vector<std::vector<float>> frames_;
  std::vector<double> plotTimes_;
  std::vector<std::vector<double>> plotValues_;
  bool showProgress_ = false;
  double endTime_ = 0;
  std::chrono::steady_clock::time_point lastProgress_;
};

}  // namespace plexa::cli
