/*
 * Sets up a white Cairo surface for a picture, places text on it and turns it into a file. The
 * constructor picks the surface from the extension and stores a failure instead of throwing it, so
 * callers test Error() before they draw. Finish() comes last: it returns a stored error first, and
 * otherwise writes the PNG or completes the SVG.
 */
#include "pictures/canvas.h"

#include <cairo-svg.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace plexa::pictures::detail {
namespace {

// Only the path is lowered, so extension must be given in lower case; "plot.PNG" matches ".png".
bool EndsWith(const std::string& path, std::string_view extension) {
  if (path.size() < extension.size()) return false;
  return std::equal(extension.begin(), extension.end(), path.end() - static_cast<long>(extension.size()),
                    [](char wanted, char given) { return std::tolower(static_cast<unsigned char>(given)) == wanted; });
}

}  // namespace

Canvas::Canvas(const std::string& path, int width, int height) : path_(path) {
  if (EndsWith(path, ".png")) {
    png_ = true;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  } else if (EndsWith(path, ".svg")) {
    surface_ = cairo_svg_surface_create(path.c_str(), width, height);
  } else {
    error_ = "cannot draw " + path + ": the name must end in .png or .svg";
    // A one-pixel image still gives cairo_create a surface, so the context and the destructor work
    // as usual after a bad name.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  }
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS && !error_) {
    error_ = "cannot write " + path + ": " + cairo_status_to_string(cairo_surface_status(surface_));
  }
  cairo_ = cairo_create(surface_);
  cairo_set_source_rgb(cairo_, 1, 1, 1);
  cairo_paint(cairo_);
}

Canvas::~Canvas() {
  cairo_destroy(cairo_);
  cairo_surface_destroy(surface_);
}

std::optional<std::string> Canvas::Finish() {
  if (error_) return error_;
  cairo_surface_flush(surface_);
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (png_) {
    status = cairo_surface_write_to_png(surface_, path_.c_str());
  } else {
    // Finishing the surface flushes the SVG output, so the status is read afterwards to catch
    // write errors. Nothing can be drawn after this.
    cairo_surface_finish(surface_);
    status = cairo_surface_status(surface_);
  }
  if (status != CAIRO_STATUS_SUCCESS) return "cannot write " + path_ + ": " + cairo_status_to_string(status);
  return std::nullopt;
}

void Canvas::Text(std::string_view text, double x, double y, double size, double anchor, bool bold) {
  // Cairo expects null-terminated text, which a string_view does not promise.
  const std::string owned(text);
  cairo_select_font_face(cairo_, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cairo_, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cairo_, owned.c_str(), &extents);
  // With an advance of 40 and anchor 0.5, the text starts 20 to the left of x.
  cairo_move_to(cairo_, x - anchor * extents.x_advance, y);
  cairo_show_text(cairo_, owned.c_str());
}

std::string TickLabel(double value) {
  // Negative zero also compares equal to 0, so it gets "0" rather than "-0".
  if (value == 0) return "0";
  return fmt::format("{:.4g}", value);
}

}  // namespace plexa::pictures::detail
