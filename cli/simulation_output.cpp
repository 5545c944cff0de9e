/*
 * Routes each state that an integration reports to a table, to heatmap pictures and to the series
 * of a line plot, and keeps the reason when a write fails. Prepare comes before CheckPictures and
 * the run, as it fills the layout both consult and creates the drawer; SetTable and SetSchedule
 * come before the calls that use the table and the cursor. During the run Record asks the cursor
 * what kind of time it has reached, then draws, stores and writes accordingly. FinishHeatmaps and
 * DrawPlot belong after the run, when nothing more is added.
 */
#include "cli/simulation_output.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "cli/interrupt.h"
#include "cli/output_file.h"
#include "model/model.h"
#include "modelfile/simulation_settings.h"
#include "pictures/pictures.h"

namespace plexa::cli {
namespace {

// At most four redraws of the progress line a second, however often the run reports.
constexpr auto kProgressInterval = std::chrono::milliseconds(250);
// Far below any tolerance the integration can meet.
constexpr double kEqualRelative = 1e-12;

}  // namespace

// The number of plot series is read from choices_, not from the parameter, which has been moved
// from by then; this relies on choices_ being declared before plotValues_. Record needs one series
// per species to exist already, as it appends by index.
SimulationOutput::SimulationOutput(const Model& model, const SimulationSettings& settings, Choices choices)
    : model_(model), settings_(settings), choices_(std::move(choices)), plotValues_(choices_.plotSpecies.size()) {}

// Without a heatmap the layout stays empty and the drawer unset, which the other methods take as
// the sign to skip heatmap work.
std::optional<std::string> SimulationOutput::Prepare() {
  if (choices_.heatmap.empty()) return std::nullopt;
  if (auto error = LayOutHeatmap(model_, choices_.heatmap, layout_)) return error;
  drawer_.emplace();
  return std::nullopt;
}

std::vector<std::string> SimulationOutput::CheckPictures() const {
  std::vector<std::string> errors;
  auto check = [&](const std::string& path) {
    if (auto error = pictures::PictureNameError(path)) {
      errors.push_back(*error);
    } else if (auto unwritable = CheckOutputPath(path)) {
      errors.push_back(*unwritable);
    }
  };
  // The frames differ only in their number: the first shows whether the
  // folder takes them.
  if (!layout_.metabolites.empty()) check(HeatmapPath(0));
  if (!choices_.plotSpecies.empty()) check(choices_.plotOut);
  return errors;
}

void SimulationOutput::SetTable(std::FILE* out, TableLayout layout, std::string name) {
  table_.emplace(out, layout);
  tableName_ = std::move(name);
}

void SimulationOutput::SetProgress(bool show, double endTime) {
  showProgress_ = show;
  endTime_ = endTime;
}

bool SimulationOutput::WriteHeader() {
  std::vector<std::string> names;
  names.reserve(choices_.tableColumns.size());
  for (const ModelQuantity& column : choices_.tableColumns) names.push_back(column.title);
  if (table_->WriteHeader(names)) return true;
  tableFailed_ = true;
  recordFailure_ = fmt::format("cannot write {}: {}", tableName_, std::strerror(errno));
  return false;
}

bool SimulationOutput::Record(double time, const std::vector<double>& amounts) {
  // The cursor moves on once per call, before any return, so k matches time only while Record is
  // called for every scheduled time in order.
  const std::size_t k = cursor_->Next();
  const bool tableTime = cursor_->Schedule().IsTableTime(k);
  const bool heatmapTime = choices_.singleHeatmap ? cursor_->Schedule().IsSingleTime(k) : tableTime;
  // Heatmaps come before the return for times outside the table, because the single heatmap's time
  // need not be a table time.
  if (!layout_.metabolites.empty() && heatmapTime) {
    if (auto error = DrawHeatmap(time, amounts)) {
      recordFailure_ = fmt::format("{} (stopped at time {})", *error, time);
      return false;
    }
  }
  if (!tableTime) return true;
  // Times and values grow together, so each plot series keeps the same length as plotTimes_.
  plotTimes_.push_back(time);
  for (std::size_t s = 0; s < choices_.plotSpecies.size(); ++s) {
    plotValues_[s].push_back(ConcentrationAt(model_, choices_.plotSpecies[s], amounts.data()));
  }
  row_.resize(choices_.tableColumns.size());
  for (std::size_t i = 0; i < row_.size(); ++i) row_[i] = ValueAtState(model_, choices_.tableColumns[i], amounts.data(), time);
  if (table_->WriteRow(time, row_)) {
    // A row at time 0 holds only the starting state, so it does not set the flag.
    tablePassedStart_ = tablePassedStart_ || time > 0;
    return true;
  }
  tableFailed_ = true;
  recordFailure_ = fmt::format("cannot write {}: {} (stopped at time {})", tableName_, std::strerror(errno), time);
  return false;
}

void SimulationOutput::Progress(double time) {
  if (!showProgress_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastProgress_ < kProgressInterval) return;
  lastProgress_ = now;
  // The carriage return without a line break lets each update overwrite the one before.
  fmt::print(stderr, "\rsimulated {:.6g} / {:.6g} {}", time, endTime_, settings_.timeUnit);
  std::fflush(stderr);
}

void SimulationOutput::EndProgress() {
  // Returns to the line's start and erases it, so that the next message does not run into leftover
  // progress text.
  if (showProgress_) fmt::print(stderr, "\r\033[K");
}

bool SimulationOutput::StopRequested() { return InterruptRequested(); }

// Frame 3 of "out/a.png" is "out/a_0003.png". In "run.d/map" the dot belongs to the folder, so the
// number goes to the end: "run.d/map_0003".
std::string SimulationOutput::HeatmapPath(std::size_t frame) const {
  const std::string& path = choices_.heatmapOut;
  if (choices_.singleHeatmap) return path;
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::size_t insertAt = hasExtension ? dot : path.size();
  return path.substr(0, insertAt) + fmt::format("_{:04d}", frame) + path.substr(insertAt);
}

// Each frame is drawn when its time is reached, so a long run of a large
// grid keeps two frames at most, never all of them; its colour scale
// therefore runs over that frame's own values, which its colour bar labels.
std::optional<std::string> SimulationOutput::DrawHeatmap(double time, const std::vector<double>& amounts) {
  pictures::Heatmap heatmap;
  heatmap.rows = layout_.rows;
  heatmap.columns = layout_.columns;
  // Grid cells that no metabolite fills stay NaN.
  heatmap.values.assign(static_cast<std::size_t>(layout_.rows) * layout_.columns,
                        std::numeric_limits<double>::quiet_NaN());
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (std::size_t i = 0; i < layout_.cells.size(); ++i) {
    const double value = ConcentrationAt(model_, layout_.metabolites[i], amounts.data());
    heatmap.values[layout_.cells[i]] = value;
    // A value that is not finite keeps its cell but must not stretch the colour scale.
    if (!std::isfinite(value)) continue;
    low = std::min(low, value);
    high = std::max(high, value);
  }
  // Differences at the level of rounding are no pattern worth the whole
  // colour scale: such a frame is drawn in one colour.
  if (low <= high && high - low <= kEqualRelative * std::max(std::fabs(low), std::fabs(high))) low = high;
  // With no finite value at all, low is still above high, and the scale falls back to 0 to 1.
  heatmap.low = low <= high ? low : 0;
  heatmap.high = low <= high ? high : 1;
  heatmap.title = fmt::format("{} at t = {:.6g} {}", choices_.heatmap, time, settings_.timeUnit);
  heatmap.scaleLabel = settings_.concentrationUnit;
  return drawer_->Submit(std::move(heatmap), HeatmapPath(framesDrawn_++));
}

std::optional<std::string> SimulationOutput::FinishHeatmaps() {
  if (!drawer_) return std::nullopt;
  return drawer_->Finish();
}

std::optional<std::string> SimulationOutput::DrawPlot() const {
  if (choices_.plotSpecies.empty()) return std::nullopt;
  pictures::LinePlot plot;
  plot.title = model_.title;
  plot.xLabel = fmt::format("time ({})", settings_.timeUnit);
  plot.yLabel = fmt::format("concentration ({})", settings_.concentrationUnit);
  for (std::size_t s = 0; s < choices_.plotSpecies.size(); ++s) {
    plot.series.push_back({model_.metabolites[choices_.plotSpecies[s]].name, plotTimes_, plotValues_[s]});
  }
  const std::string& path = choices_.plotOut;
  return WriteOutput(path, [&](std::FILE* out) { return pictures::DrawLinePlot(plot, path, out); });
}

}  // namespace plexa::cli
