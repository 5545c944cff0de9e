#pragma once

#include <cairo.h>

#include <optional>
#include <string>
#include <string_view>

namespace plexa::pictures::detail {

// A Cairo surface of width x height points that becomes a PNG or an SVG
// file, chosen by the extension of path.
class Canvas {
 public:
  Canvas(const std::string& path, int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Set when the format is unknown or the surface could not be made; the
  // context then draws into nothing.
  const std::optional<std::string>& Error() const { return error_; }
  cairo_t* Context() const { return cairo_; }

  // Writes the file and returns an error message, or nothing.
  std::optional<std::string> Finish();

  // Text at (x, y); anchor 0 puts its left end at x, 0.5 its middle, 1 its
  // right end; y is the baseline.
  void Text(std::string_view text, double x, double y, double size, double anchor = 0, bool bold = false);

 private:
  std::string path_;
  bool png_ = false;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cairo_ = nullptr;
  std::optional<std::string> error_;
};

// "1.5", "0.002", "1e+06": short tick labels.
std::string TickLabel(double value);

}  // namespace plexa::pictures::detail
