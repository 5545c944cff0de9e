#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// Pictures of numbers, drawn with Cairo and written as PNG or SVG by the
// extension of their name (".png", ".svg", in any letter case) to a stream
// the caller opens and completes: where the bytes go, and how a file is
// replaced, is the caller's. Nothing here knows where the numbers come from.
namespace plexa::pictures {

// A rows x columns field of values, drawn as coloured cells with a colour
// bar. The colour scale runs from low to high (viridis); values outside it
// take its end colours, and NaN cells are left grey.
struct Heatmap {
  int rows = 0;
  int columns = 0;
  // Row by row, rows * columns values.
  std::vector<double> values;
  double low = 0;
  double high = 1;
  std::string title;
  // Beside the colour bar, e.g. the unit.
  std::string scaleLabel;
};

struct Series {
  std::string name;
  std::vector<double> x;
  std::vector<double> y;
  // Points drawn as dots (measurements) instead of joined by a line.
  bool dots = false;
  // The palette entry; -1 takes the series' position, so that two series
  // of one quantity (its data and its curve) can share a colour.
  int colour = -1;
};

// The area between a lower and an upper line over the same x values (a
// spread around a series; with x doubled at each edge, the bars of a
// histogram), filled in a light tint of its palette colour.
struct Band {
  std::string name;
  std::vector<double> x;
  std::vector<double> low;
  std::vector<double> high;
  int colour = 0;
  // 0 to 1: how strongly the colour covers the white.
  double opacity = 0.3;
};

// Lines through the points of each series, over the bands, with axes,
// ticks, labels and a legend.
struct LinePlot {
  std::string title;
  std::string xLabel;
  std::string yLabel;
  std::vector<Series> series;
  std::vector<Band> bands{};
};

// An error message when name is not one of a picture format.
std::optional<std::string> PictureNameError(const std::string& name);

// Each draws into out, in the format of name, and returns an error message
// naming name, or nothing when every byte was written.
std::optional<std::string> DrawHeatmap(const Heatmap& heatmap, const std::string& name, std::FILE* out);
std::optional<std::string> DrawLinePlot(const LinePlot& plot, const std::string& name, std::FILE* out);

// The viridis colour at fraction t of the scale (clamped to 0 .. 1), as red,
// green and blue in 0 .. 1.
struct Colour {
  double red, green, blue;
};
Colour Viridis(double t);

// Ticks for an axis from low to high: about count values that are 1, 2 or 5
// times a power of ten apart, all inside [low, high].
std::vector<double> NiceTicks(double low, double high, int count);

}  // namespace plexa::pictures
