/*
 * Writes the result of a fit as a picture and as a table of residuals, both through WriteOutput,
 * and checks the two paths beforehand. Fitted values and residuals are flat arrays with one value
 * per observed item for each time or row, while a data row holds X first and is one column wider.
 */
#include "cli/fit_outputs.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cli/output_file.h"
#include "fitting/fit_task.h"
#include "pictures/pictures.h"

namespace plexa::cli {

std::optional<std::string> SaveFitPlot(const FitResult& result, const std::string& path) {
  pictures::LinePlot plot;
  plot.title = "Data and fitted model";
  plot.xLabel = result.xTitle;
  plot.yLabel = "value";
  const std::size_t observed = result.observedTitles.size();
  for (std::size_t k = 0; k < observed; ++k) {
    pictures::Series data;
    data.name = result.observedTitles[k] + " data";
    data.dots = true;
    // The data and the curve of an item take the same index, which pairs them by colour.
    data.colour = static_cast<int>(k);
    for (const std::vector<double>& row : result.data.rows) {
      data.x.push_back(row[0]);
      data.y.push_back(row[k + 1]);
    }
    pictures::Series curve;
    curve.name = result.observedTitles[k] + " model";
    curve.colour = static_cast<int>(k);
    // Without a full set of fitted values the curve stays empty, and the indexing below stays in
    // range. With 2 items and 5 times there are 10 values, and item 1 at time 3 is at 3 * 2 + 1 =
    // 7.
    if (result.fittedAtTimes.size() == result.times.size() * observed) {
      curve.x = result.times;
      for (std::size_t t = 0; t < result.times.size(); ++t) curve.y.push_back(result.fittedAtTimes[t * observed + k]);
    }
    plot.series.push_back(std::move(data));
    plot.series.push_back(std::move(curve));
  }
  return WriteOutput(path, [&](std::FILE* out) { return pictures::DrawLinePlot(plot, path, out); });
}

std::optional<std::string> SaveResidualTable(const FitResult& result, const std::string& path) {
  return WriteOutput(path, [&](std::FILE* file) -> std::optional<std::string> {
    fmt::print(file, "{}", result.xTitle);
    for (const std::string& title : result.observedTitles) fmt::print(file, "\t{}", title);
    fmt::print(file, "\n");
    const std::size_t observed = result.observedTitles.size();
    for (std::size_t r = 0; r < result.data.rows.size(); ++r) {
      fmt::print(file, "{:.10g}", result.data.rows[r][0]);
      for (std::size_t k = 0; k < observed; ++k) {
        const double residual = result.residuals[r * observed + k];
        // The tab is written even without a value, so later items stay under their titles.
        if (std::isnan(residual)) {
          fmt::print(file, "\t");
        } else {
          fmt::print(file, "\t{:.10g}", residual);
        }
      }
      fmt::print(file, "\n");
    }
    if (std::ferror(file) != 0) return fmt::format("cannot write {}: {}", path, std::strerror(errno));
    return std::nullopt;
  });
}

std::optional<std::string> CheckFitOutputs(const std::optional<std::string>& plotOut,
                                           const std::optional<std::string>& residualsOut) {
  // Either path may be absent, and the first message ends the check.
  if (plotOut) {
    if (auto error = pictures::PictureNameError(*plotOut)) return error;
    if (auto error = CheckOutputPath(*plotOut)) return error;
  }
  if (residualsOut) return CheckOutputPath(*residualsOut);
  return std::nullopt;
}

}  // namespace plexa::cli
