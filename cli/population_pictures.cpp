/*
 * Builds line plots from numbers already computed and draws them through WriteOutput, so a failed
 * drawing does not replace an existing picture. One plot lays a median line over two quantile
 * bands; the other bins values and draws the histogram as a filled band with steps.
 */
#include "cli/population_pictures.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "cli/output_file.h"
#include "pictures/pictures.h"

namespace plexa::cli {

std::optional<std::string> SaveBandPicture(const std::string& name, const std::string& unit,
                                           const std::vector<double>& times,
                                           const std::vector<std::vector<double>>& quantiles,
                                           const std::string& path, const std::string& xLabel) {
  pictures::LinePlot plot;
  plot.title = fmt::format("{} over the units", name);
  plot.xLabel = xLabel;
  plot.yLabel = fmt::format("concentration ({})", unit);
  // quantiles needs five rows in the order 5, 25, 50, 75 and 95 %, each as long as times: rows 0
  // and 4 bound the wide band, 1 and 3 the narrow one, and 2 is the median.
  plot.bands.push_back({"5-95 %", times, quantiles[0], quantiles[4], 0, 0.2});
  plot.bands.push_back({"25-75 %", times, quantiles[1], quantiles[3], 0, 0.4});
  pictures::Series median;
  median.name = "median";
  median.x = times;
  median.y = quantiles[2];
  median.colour = 0;
  plot.series.push_back(std::move(median));
  return WriteOutput(path, [&](std::FILE* out) { return pictures::DrawLinePlot(plot, path, out); });
}

std::optional<std::string> SaveHistogramPicture(const std::string& name, const std::string& unit, double time,
                                                const std::vector<double>& values, const std::string& path) {
  double low = INFINITY, high = -INFINITY;
  for (const double v : values) {
    if (!std::isfinite(v)) continue;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // Without a finite value low is still infinity and high minus infinity, so the range becomes 0
  // to 1 and the bins stay empty. The bin formula below divides by high - low, which must not be
  // zero: values all equal to 4 get the range 2 to 6.
  if (!(low <= high)) low = 0, high = 1;
  // Equal values get a bin of some width around them.
  if (low == high) low -= 0.5 * std::max(std::fabs(low), 1e-300), high += 0.5 * std::max(std::fabs(high), 1e-300);
  // Truncated to a whole number: 30 values give 10 bins, 1000 give 31 and 10000 give 50.
  const auto bins = static_cast<std::size_t>(std::clamp(std::sqrt(static_cast<double>(values.size())), 10.0, 50.0));
  std::vector<double> counts(bins, 0.0);
  for (const double v : values) {
    if (!std::isfinite(v)) continue;
    const auto bin = static_cast<std::size_t>((v - low) / (high - low) * static_cast<double>(bins));
    // The largest value falls on the upper edge and would index one past the end: with 10 bins
    // over 0 to 10, 3.7 goes to bin 3, and 10 gives 10 and is moved to bin 9.
    counts[std::min(bin, bins - 1)] += 1;
  }
  // Each bin as a flat top between its edges.
  pictures::Band bars{"units", {}, {}, {}, 0, 0.6};
  for (std::size_t b = 0; b < bins; ++b) {
    const double left = low + (high - low) * static_cast<double>(b) / static_cast<double>(bins);
    const double right = low + (high - low) * static_cast<double>(b + 1) / static_cast<double>(bins);
    // Two points of equal height make the flat top. The next bin starts at the same x with its own
    // height, which draws the vertical step.
    for (const double x : {left, right}) {
      bars.x.push_back(x);
      bars.low.push_back(0);
      bars.high.push_back(counts[b]);
    }
  }
  pictures::LinePlot plot;
  plot.title = fmt::format("{} over {} units at t = {:.6g}", name, values.size(), time);
  plot.xLabel = fmt::format("concentration ({})", unit);
  plot.yLabel = "units";
  plot.bands.push_back(std::move(bars));
  return WriteOutput(path, [&](std::FILE* out) { return pictures::DrawLinePlot(plot, path, out); });
}

}  // namespace plexa::cli
