#pragma once

#include <cairo.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace plexa::pictures::detail {

// A Cairo surface of width x height points that becomes a PNG or an SVG
// written to out, the format chosen by the extension of name; name also
// names the picture in messages.
class Canvas {
 public:
  Canvas(const std::string& name, int width, int height, std::FILE* out);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Set when the format is unknown or the surface could not be made; the
  // context then draws into nothing.
  const std::optional<std::string>& Error() const { return error_; }
  cairo_t* Context() const { return cairo_; }

  // Writes the picture to out and returns an error message, or nothing.
  std::optional<std::string> Finish();

  // Text at (x, y); anchor 0 puts its left end at x, 0.5 its middle, 1 its
  // right end; y is the baseline.
  void Text(std::string_view text, double x, double y, double size, double anchor = 0, bool bold = false);

 private:
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length);
  std::string WriteError(cairo_status_t status) const;

  std::string name_;
  std::FILE* out_;
  // The errno of the first write to out that failed.
  int writeErrno_ = 0;
  bool png_ = false;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cairo_ = nullptr;
  std::optional<std::string> error_;
};

// "1.5", "0.002", "1e+06": short tick labels.
std::string TickLabel(double value);

}  // namespace plexa::pictures::detail
