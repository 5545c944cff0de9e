/*
 * Draws series and bands into a framed plot with ticks, labels and a legend on a page of fixed
 * size. DrawLinePlot first gathers the finite values into two ranges, widens them, and builds px
 * and py, which turn data values into page points for the rest of the drawing. The painting order
 * decides what covers what: grid lines, frame, then the bands with the series on top, clipped to
 * the frame, and last the legend outside it. Plot and legend both take colours through
 * SeriesColour and the one palette, so an entry matches its series.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "pictures/canvas.h"
#include "pictures/pictures.h"

namespace plexa::pictures {
namespace {

constexpr int kWidth = 860;
constexpr int kHeight = 540;
// The right margin is the widest because it holds the legend.
constexpr double kLeft = 90, kRight = 200, kTop = 60, kBottom = 70;
// Series beyond this many are drawn but left out of the legend.
constexpr std::size_t kLegendEntries = 20;

// A qualitative palette whose neighbours are easy to tell apart.
constexpr std::array<unsigned, 10> kPalette = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd,
                                               0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf};

void SetColour(cairo_t* cairo, std::size_t index) {
  // The palette repeats: index 12 takes entry 2. Red, green and blue are the three bytes of the
  // entry, from the top down.
  const unsigned rgb = kPalette[index % kPalette.size()];
  cairo_set_source_rgb(cairo, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
}

// A negative colour means the series' position, which callers must pass as the same number in the
// plot and in the legend.
std::size_t SeriesColour(const Series& series, std::size_t position) {
  return series.colour >= 0 ? static_cast<std::size_t>(series.colour) : position;
}

template <typename ToX, typename ToY>
void DrawDots(cairo_t* cairo, const Series& series, const ToX& px, const ToY& py) {
  // If x and y differ in length, the surplus values are ignored.
  for (std::size_t i = 0; i < std::min(series.x.size(), series.y.size()); ++i) {
    if (!std::isfinite(series.x[i]) || !std::isfinite(series.y[i])) continue;
    // Without a new sub-path, Cairo would join the previous dot to the start of this arc with a
    // line.
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, px(series.x[i]), py(series.y[i]), 3.5, 0, 2 * M_PI);
  }
  cairo_fill(cairo);
}

// The band's outline: along its upper line, back along its lower one.
template <typename ToX, typename ToY>
void DrawBand(cairo_t* cairo, const Band& band, const ToX& px, const ToY& py) {
  // The shortest of the three lists sets the length, so unequal lists are never read past their
  // end.
  const std::size_t n = std::min({band.x.size(), band.low.size(), band.high.size()});
  if (n == 0) return;
  // On an empty path the first cairo_line_to acts as a move. The path is empty here because the
  // clip before the bands and the fill after each of them clear it.
  for (std::size_t i = 0; i < n; ++i) cairo_line_to(cairo, px(band.x[i]), py(band.high[i]));
  // The test comes before the decrement, so the unsigned index runs from n - 1 down to 0 and the
  // loop ends without using a wrapped value.
  for (std::size_t i = n; i-- > 0;) cairo_line_to(cairo, px(band.x[i]), py(band.low[i]));
  cairo_close_path(cairo);
  const unsigned rgb = kPalette[static_cast<std::size_t>(band.colour) % kPalette.size()];
  cairo_set_source_rgba(cairo, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0,
                        band.opacity);
  cairo_fill(cairo);
}

// The smallest and largest finite value seen. It starts inverted, so the first value sets both
// ends, and low > high marks a range that saw none.
struct Range {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();

  void Include(double value) {
    // One infinite value would otherwise stretch the axis without limit and leave no usable scale.
    if (!std::isfinite(value)) return;
    low = std::min(low, value);
    high = std::max(high, value);
  }
  // An empty or flat range gets some width, so every point has a place.
  void Widen() {
    if (low > high) low = 0, high = 1;
    if (low == high) {
      // A flat range at 50 becomes 45 .. 55, and one at 0 becomes -1 .. 1, where a tenth of the
      // value would add nothing.
      const double pad = low == 0 ? 1 : std::fabs(low) * 0.1;
      low -= pad;
      high += pad;
    }
  }
  // A margin of 5 % keeps lines at the ends off the frame.
  void Pad() {
    // The pad is taken before either end moves, so both sides get the same: 0 .. 100 becomes -5 ..
    // 105.
    const double pad = (high - low) * 0.05;
    low -= pad;
    high += pad;
  }
};

}  // namespace

std::optional<std::string> DrawLinePlot(const LinePlot& plot, const std::string& path, std::FILE* out) {
  detail::Canvas canvas(path, kWidth, kHeight, out);
  if (canvas.Error()) return canvas.Error();
  cairo_t* cairo = canvas.Context();
  Range xRange, yRange;
  for (const Series& series : plot.series) {
    for (double x : series.x) xRange.Include(x);
    for (double y : series.y) yRange.Include(y);
  }
  for (const Band& band : plot.bands) {
    for (double x : band.x) xRange.Include(x);
    for (double y : band.low) yRange.Include(y);
    for (double y : band.high) yRange.Include(y);
  }
  // Widen must come before Pad, since a flat range has no width to take 5 % of, and before px and
  // py are used, since they divide by the width. Only y is padded, so lines may reach the left and
  // right sides of the frame.
  xRange.Widen();
  yRange.Widen();
  yRange.Pad();
  const double width = kWidth - kLeft - kRight, height = kHeight - kTop - kBottom;
  // The plot area is 570 x 410 points. The middle of the x range lands at 90 + 285 = 375; py turns
  // the axis over, so the low end of y lies at 470 and the high end at 60.
  auto px = [&](double x) { return kLeft + width * (x - xRange.low) / (xRange.high - xRange.low); };
  auto py = [&](double y) { return kTop + height * (1 - (y - yRange.low) / (yRange.high - yRange.low)); };

  cairo_set_line_width(cairo, 1);
  for (const double tick : NiceTicks(xRange.low, xRange.high, 8)) {
    cairo_set_source_rgb(cairo, 0.9, 0.9, 0.9);
    cairo_move_to(cairo, px(tick), kTop);
    cairo_line_to(cairo, px(tick), kTop + height);
    cairo_stroke(cairo);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    canvas.Text(detail::TickLabel(tick), px(tick), kTop + height + 18, 12, 0.5);
  }
  for (const double tick : NiceTicks(yRange.low, yRange.high, 6)) {
    cairo_set_source_rgb(cairo, 0.9, 0.9, 0.9);
    cairo_move_to(cairo, kLeft, py(tick));
    cairo_line_to(cairo, kLeft + width, py(tick));
    cairo_stroke(cairo);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    canvas.Text(detail::TickLabel(tick), kLeft - 8, py(tick) + 4, 12, 1);
  }
  // Drawn after the grid lines, so the frame covers their ends.
  cairo_set_source_rgb(cairo, 0, 0, 0);
  cairo_rectangle(cairo, kLeft, kTop, width, height);
  cairo_stroke(cairo);
  canvas.Text(plot.title, kWidth / 2.0, 35, 18, 0.5, true);
  canvas.Text(plot.xLabel, kLeft + width / 2, kHeight - 22, 14, 0.5);
  cairo_save(cairo);
  // The origin moves to the label's place before the quarter turn, so the text can be centred at
  // (0, 0) and reads upwards.
  cairo_translate(cairo, 24, kTop + height / 2);
  cairo_rotate(cairo, -M_PI / 2);
  canvas.Text(plot.yLabel, 0, 0, 14, 0.5);
  cairo_restore(cairo);

  // A clip can only shrink, so the saved state is what lets the legend be drawn outside the frame
  // later.
  cairo_save(cairo);
  cairo_rectangle(cairo, kLeft, kTop, width, height);
  cairo_clip(cairo);
  for (const Band& band : plot.bands) DrawBand(cairo, band, px, py);
  cairo_set_line_width(cairo, 2);
  for (std::size_t s = 0; s < plot.series.size(); ++s) {
    const Series& series = plot.series[s];
    SetColour(cairo, SeriesColour(series, s));
    if (series.dots) {
      DrawDots(cairo, series, px, py);
      continue;
    }
    // True while the previous point was finite and can be joined to the next. The y values 1, 2,
    // NaN, 4, 5 give two separate pieces in one path, stroked together below.
    bool drawing = false;
    for (std::size_t i = 0; i < std::min(series.x.size(), series.y.size()); ++i) {
      // A value that is not finite breaks the line.
      if (!std::isfinite(series.x[i]) || !std::isfinite(series.y[i])) {
        drawing = false;
        continue;
      }
      if (drawing) {
        cairo_line_to(cairo, px(series.x[i]), py(series.y[i]));
      } else {
        cairo_move_to(cairo, px(series.x[i]), py(series.y[i]));
      }
      drawing = true;
    }
    cairo_stroke(cairo);
  }
  cairo_restore(cairo);

  const double legendX = kLeft + width + 20;
  // Rows are 20 points apart from y = 70, so the twentieth entry sits at 450 and the dots for the
  // rest at 470.
  for (std::size_t s = 0; s < std::min(plot.series.size(), kLegendEntries); ++s) {
    const double y = kTop + 10 + 20 * static_cast<double>(s);
    SetColour(cairo, SeriesColour(plot.series[s], s));
    if (plot.series[s].dots) {
      cairo_arc(cairo, legendX + 12, y - 4, 3.5, 0, 2 * M_PI);
      cairo_fill(cairo);
    } else {
      cairo_set_line_width(cairo, 3);
      cairo_move_to(cairo, legendX, y - 4);
      cairo_line_to(cairo, legendX + 24, y - 4);
      cairo_stroke(cairo);
    }
    cairo_set_source_rgb(cairo, 0, 0, 0);
    canvas.Text(plot.series[s].name, legendX + 32, y, 12);
  }
  if (plot.series.size() > kLegendEntries) {
    canvas.Text("...", legendX + 32, kTop + 10 + 20 * static_cast<double>(kLegendEntries), 12);
  }
  // The bands under the series, each as a swatch of its tint.
  const std::size_t shown = std::min(plot.series.size(), kLegendEntries + 1);
  // Bands get the rows left of the twenty: after 3 series, band 1 is at 70 + 20 * 4 = 150. With
  // more than twenty series, shown is 21 and no band is listed.
  for (std::size_t b = 0; b < plot.bands.size() && shown + b < kLegendEntries; ++b) {
    const Band& band = plot.bands[b];
    // An unnamed band is skipped but its row stays blank, because y follows the band's index.
    if (band.name.empty()) continue;
    const double y = kTop + 10 + 20 * static_cast<double>(shown + b);
    const unsigned rgb = kPalette[static_cast<std::size_t>(band.colour) % kPalette.size()];
    cairo_set_source_rgba(cairo, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0,
                          band.opacity);
    cairo_rectangle(cairo, legendX, y - 10, 24, 12);
    cairo_fill(cairo);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    canvas.Text(band.name, legendX + 32, y, 12);
  }
  return canvas.Finish();
}

}  // namespace plexa::pictures
