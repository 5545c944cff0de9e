#include "cli/simulation_output.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

#include "cli/interrupt.h"
#include "model/model.h"
#include "modelfile/simulation_settings.h"
#include "pictures/pictures.h"

namespace plexa::cli {
namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(250);

}  // namespace

SimulationOutput::SimulationOutput(const Model& model, const SimulationSettings& settings, Choices choices)
    : model_(model), settings_(settings), choices_(std::move(choices)), plotValues_(choices_.plotSpecies.size()) {}

std::optional<std::string> SimulationOutput::Prepare() {
  if (choices_.heatmap.empty()) return std::nullopt;
  return LayOutHeatmap(model_, choices_.heatmap, layout_);
}

void SimulationOutput::SetTable(std::FILE* out, TableLayout layout) { table_.emplace(out, layout); }

void SimulationOutput::SetProgress(bool show, double endTime) {
  showProgress_ = show;
  endTime_ = endTime;
}

bool SimulationOutput::WriteHeader() {
  std::vector<std::string> names;
  names.reserve(choices_.tableColumns.size());
  for (const TableColumn& column : choices_.tableColumns) names.push_back(column.title);
  if (table_->WriteHeader(names)) return true;
  writeErrno_ = errno;
  return false;
}

double SimulationOutput::Concentration(int32_t metabolite, const std::vector<double>& amounts) const {
  const Metabolite& record = model_.metabolites[metabolite];
  return amounts[AmountPosition(model_, metabolite)] / model_.compartments[record.compartment].volume;
}

bool SimulationOutput::Record(double time, const std::vector<double>& amounts) {
  const bool tableTime = nextTableTime_ < tableTimes_.size() && tableTimes_[nextTableTime_] == time;
  const bool heatmapTime = choices_.heatmapAt ? *choices_.heatmapAt == time : tableTime;
  if (!layout_.metabolites.empty() && heatmapTime) {
    frameTimes_.push_back(time);
    std::vector<float>& frame = frames_.emplace_back(layout_.metabolites.size());
    for (std::size_t i = 0; i < frame.size(); ++i) {
      frame[i] = static_cast<float>(Concentration(layout_.metabolites[i], amounts));
    }
  }
  if (!tableTime) return true;
  ++nextTableTime_;
  plotTimes_.push_back(time);
  for (std::size_t s = 0; s < choices_.plotSpecies.size(); ++s) {
    plotValues_[s].push_back(Concentration(choices_.plotSpecies[s], amounts));
  }
  row_.resize(choices_.tableColumns.size());
  for (std::size_t i = 0; i < row_.size(); ++i) row_[i] = ColumnValue(model_, choices_.tableColumns[i], amounts);
  if (table_->WriteRow(time, row_)) return true;
  writeErrno_ = errno;
  return false;
}

void SimulationOutput::Progress(double time) {
  if (!showProgress_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastProgress_ < kProgressInterval) return;
  lastProgress_ = now;
  fmt::print(stderr, "\rsimulated {:.6g} / {:.6g} {}", time, endTime_, settings_.timeUnit);
  std::fflush(stderr);
}

void SimulationOutput::EndProgress() {
  if (showProgress_) fmt::print(stderr, "\r\033[K");
}

bool SimulationOutput::StopRequested() { return InterruptRequested(); }

std::string SimulationOutput::HeatmapPath(std::size_t frame, std::size_t frameCount) const {
  const std::string& path = choices_.heatmapOut;
  if (frameCount == 1 && choices_.heatmapAt) return path;
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::size_t insertAt = hasExtension ? dot : path.size();
  return path.substr(0, insertAt) + fmt::format("_{:04d}", frame) + path.substr(insertAt);
}

std::vector<std::string> SimulationOutput::DrawPictures() const {
  std::vector<std::string> errors;
  // One colour scale over every frame, so that pictures of one run compare.
  float low = std::numeric_limits<float>::infinity(), high = -low;
  for (const auto& frame : frames_) {
    for (const float value : frame) {
      if (!std::isfinite(value)) continue;
      low = std::min(low, value);
      high = std::max(high, value);
    }
  }
  for (std::size_t f = 0; f < frames_.size(); ++f) {
    pictures::Heatmap heatmap;
    heatmap.rows = layout_.rows;
    heatmap.columns = layout_.columns;
    heatmap.values.assign(static_cast<std::size_t>(layout_.rows) * layout_.columns,
                          std::numeric_limits<double>::quiet_NaN());
    for (std::size_t i = 0; i < layout_.cells.size(); ++i) heatmap.values[layout_.cells[i]] = frames_[f][i];
    heatmap.low = low <= high ? low : 0;
    heatmap.high = low <= high ? high : 1;
    heatmap.title = fmt::format("{} at t = {:.6g} {}", choices_.heatmap, frameTimes_[f], settings_.timeUnit);
    heatmap.scaleLabel = settings_.concentrationUnit;
    if (auto error = pictures::SaveHeatmap(heatmap, HeatmapPath(f, frames_.size()))) errors.push_back(*error);
  }
  if (!choices_.plotSpecies.empty()) {
    pictures::LinePlot plot;
    plot.title = model_.title;
    plot.xLabel = fmt::format("time ({})", settings_.timeUnit);
    plot.yLabel = fmt::format("concentration ({})", settings_.concentrationUnit);
    for (std::size_t s = 0; s < choices_.plotSpecies.size(); ++s) {
      plot.series.push_back({model_.metabolites[choices_.plotSpecies[s]].name, plotTimes_, plotValues_[s]});
    }
    if (auto error = pictures::SaveLinePlot(plot, choices_.plotOut)) errors.push_back(*error);
  }
  return errors;
}

}  // namespace plexa::cli
