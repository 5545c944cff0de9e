/*
 * Draws a grid of values as square coloured cells, with a title and a colour bar, on a page of
 * fixed size. DrawHeatmap rejects a bad name or grid first, then fits and centres the cells in the
 * space left by the margins, the title and the bar. DrawCells and DrawColourBar both go through
 * Fraction and Viridis, so a cell has the colour found at its value's height on the bar.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pictures/canvas.h"
#include "pictures/pictures.h"

namespace plexa::pictures {
namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 640;
constexpr double kMargin = 50;
constexpr double kTitleHeight = 50;
constexpr double kBarWidth = 22;
constexpr double kBarSpace = 110;

// Packs an opaque pixel as Cairo's ARGB32 wants it: a native-endian word with alpha in the top
// byte. With full alpha, the premultiplied channels equal the plain ones. A channel of 0.5 becomes
// 128.
uint32_t Pixel(const Colour& colour) {
  auto channel = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return 0xff000000u | channel(colour.red) << 16 | channel(colour.green) << 8 | channel(colour.blue);
}

// With low 2 and high 6, the value 3 gives 0.25. A flat scale gives the middle instead of dividing
// by zero. Values outside the scale leave 0 .. 1 here, and Viridis clamps them.
double Fraction(double value, double low, double high) { return high > low ? (value - low) / (high - low) : 0.5; }

// The cells as an image of one pixel each, scaled up without smoothing: a
// 1024 x 1024 grid stays one small image instead of a million rectangles.
void DrawCells(cairo_t* cairo, const Heatmap& heatmap, double x, double y, double cell) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, heatmap.columns, heatmap.rows);
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int r = 0; r < heatmap.rows; ++r) {
    // The stride counts bytes and may exceed four per column, so the row's address is computed in
    // bytes before the cast.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(r) * stride);
    for (int c = 0; c < heatmap.columns; ++c) {
      const double value = heatmap.values[static_cast<std::size_t>(r) * heatmap.columns + c];
      // NaN has to be caught here, because Viridis would turn it into the colour of the low end.
      row[c] = std::isnan(value) ? 0xffb0b0b0u : Pixel(Viridis(Fraction(value, heatmap.low, heatmap.high)));
    }
  }
  // Cairo must be told that the pixels were changed directly, or it may use an outdated copy.
  cairo_surface_mark_dirty(image);
  cairo_save(cairo);
  cairo_translate(cairo, x, y);
  // From here one unit is one cell, so the image and the rectangle are measured in cells.
  cairo_scale(cairo, cell, cell);
  cairo_set_source_surface(cairo, image, 0, 0);
  // The filter belongs to the source pattern, so it can be set only once the image is the source.
  cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cairo, 0, 0, heatmap.columns, heatmap.rows);
  cairo_fill(cairo);
  cairo_restore(cairo);
  cairo_surface_destroy(image);
}

void DrawColourBar(detail::Canvas& canvas, const Heatmap& heatmap, double x, double top, double height) {
  cairo_t* cairo = canvas.Context();
  // The gradient runs upwards, which puts the low end of the scale at the bottom.
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, top + height, 0, top);
  // Stops 0.05 apart include the table points of Viridis, 0.1 apart, so blending linearly between
  // them follows the same map.
  for (int i = 0; i <= 20; ++i) {
    const Colour colour = Viridis(i / 20.0);
    cairo_pattern_add_color_stop_rgb(gradient, i / 20.0, colour.red, colour.green, colour.blue);
  }
  cairo_rectangle(cairo, x, top, kBarWidth, height);
  cairo_set_source(cairo, gradient);
  cairo_fill(cairo);
  cairo_pattern_destroy(gradient);
  cairo_set_source_rgb(cairo, 0, 0, 0);
  cairo_set_line_width(cairo, 1);
  cairo_rectangle(cairo, x, top, kBarWidth, height);
  cairo_stroke(cairo);
  // About one tick per 50 points of bar keeps the labels apart.
  for (const double tick : NiceTicks(heatmap.low, heatmap.high, std::max(2, static_cast<int>(height / 50)))) {
    // Page y grows downwards, hence the 1 minus: with top 50 and height 400, a fraction of 0.25
    // lies at 350.
    const double y = top + height * (1 - Fraction(tick, heatmap.low, heatmap.high));
    cairo_move_to(cairo, x + kBarWidth, y);
    cairo_line_to(cairo, x + kBarWidth + 5, y);
    cairo_stroke(cairo);
    canvas.Text(detail::TickLabel(tick), x + kBarWidth + 8, y + 4, 12);
  }
  if (!heatmap.scaleLabel.empty()) canvas.Text(heatmap.scaleLabel, x + kBarWidth / 2, top - 10, 12, 0.5);
}

}  // namespace

std::optional<std::string> DrawHeatmap(const Heatmap& heatmap, const std::string& path, std::FILE* out) {
  detail::Canvas canvas(path, kWidth, kHeight, out);
  if (canvas.Error()) return canvas.Error();
  if (heatmap.rows < 1 || heatmap.columns < 1 ||
      heatmap.values.size() != static_cast<std::size_t>(heatmap.rows) * heatmap.columns) {
    return "cannot draw " + path + ": the heatmap has no cells";
  }
  const double areaWidth = kWidth - 2 * kMargin - kBarSpace;
  const double areaHeight = kHeight - kMargin - kTitleHeight;
  // The tighter direction decides, so cells stay square. The area is 550 x 540: 10 rows of 20
  // columns get min(27.5, 54) = 27.5 and fill 550 x 275.
  const double cell = std::min(areaWidth / heatmap.columns, areaHeight / heatmap.rows);
  const double width = cell * heatmap.columns, height = cell * heatmap.rows;
  const double left = kMargin + (areaWidth - width) / 2;
  const double top = kTitleHeight + (areaHeight - height) / 2;
  cairo_set_source_rgb(canvas.Context(), 0, 0, 0);
  canvas.Text(heatmap.title, kWidth / 2.0, 32, 18, 0.5, true);
  DrawCells(canvas.Context(), heatmap, left, top, cell);
  // A grid with few rows still gets a readable bar, centred on it: for a height of 11, the bar
  // starts 54.5 points above the grid.
  const double barHeight = std::max(height, 120.0);
  DrawColourBar(canvas, heatmap, kWidth - kMargin - kBarSpace + 30, top + (height - barHeight) / 2, barHeight);
  return canvas.Finish();
}

}  // namespace plexa::pictures
