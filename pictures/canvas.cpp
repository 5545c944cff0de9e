/*
 * Turns drawing calls into PNG or SVG bytes on the caller's stream. The constructor picks the
 * surface from the name's extension, paints the page white and stores a failure in error_; drawing
 * then goes through Context() and Text(), and Finish() delivers the picture. Both formats send
 * their bytes through Write, which keeps the errno of a failed write so that WriteError can name
 * the system's cause. The SVG surface is tied to the stream from the start, so the stream must
 * stay open until Finish() has returned or, without it, until the canvas is destroyed.
 */
#include "pictures/canvas.h"

#include <cairo-svg.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "pictures/pictures.h"

namespace plexa::pictures::detail {
namespace {

// Only the characters of path are lowered, so extension must be given in lower case: "A.PNG"
// matches ".png". The size check keeps the iterator below from starting before the path.
bool EndsWith(const std::string& path, std::string_view extension) {
  if (path.size() < extension.size()) return false;
  return std::equal(extension.begin(), extension.end(), path.end() - static_cast<long>(extension.size()),
                    [](char wanted, char given) { return std::tolower(static_cast<unsigned char>(given)) == wanted; });
}

}  // namespace

Canvas::Canvas(const std::string& name, int width, int height, std::FILE* out) : name_(name), out_(out) {
  if (auto error = PictureNameError(name)) {
    error_ = error;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  } else if (EndsWith(name, ".png")) {
    png_ = true;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  } else {
    // Cairo keeps this as the closure for Write, so the canvas must stay at one address while the
    // surface lives.
    surface_ = cairo_svg_surface_create_for_stream(&Canvas::Write, this, width, height);
  }
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS && !error_) {
    error_ = WriteError(cairo_surface_status(surface_));
  }
  cairo_ = cairo_create(surface_);
  cairo_set_source_rgb(cairo_, 1, 1, 1);
  cairo_paint(cairo_);
}

Canvas::~Canvas() {
  cairo_destroy(cairo_);
  cairo_surface_destroy(surface_);
}

cairo_status_t Canvas::Write(void* closure, const unsigned char* data, unsigned int length) {
  auto* canvas = static_cast<Canvas*>(closure);
  // Once a write has failed, later chunks are refused: nothing follows the gap, and the first
  // errno is kept.
  if (canvas->writeErrno_ != 0) return CAIRO_STATUS_WRITE_ERROR;
  if (std::fwrite(data, 1, length, canvas->out_) == length) return CAIRO_STATUS_SUCCESS;
  canvas->writeErrno_ = errno != 0 ? errno : EIO;
  return CAIRO_STATUS_WRITE_ERROR;
}

std::string Canvas::WriteError(cairo_status_t status) const {
  const char* cause = writeErrno_ != 0 ? std::strerror(writeErrno_) : cairo_status_to_string(status);
  return "cannot write " + name_ + ": " + cause;
}

std::optional<std::string> Canvas::Finish() {
  if (error_) return error_;
  cairo_surface_flush(surface_);
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (png_) {
    status = cairo_surface_write_to_png_stream(surface_, &Canvas::Write, this);
  } else {
    // Finishing pushes the remaining SVG out through Write, so the status is read only afterwards.
    cairo_surface_finish(surface_);
    status = cairo_surface_status(surface_);
  }
  if (status != CAIRO_STATUS_SUCCESS) return WriteError(status);
  return std::nullopt;
}

void Canvas::Text(std::string_view text, double x, double y, double size, double anchor, bool bold) {
  // Cairo needs a terminating null character, which a string_view does not promise.
  const std::string owned(text);
  cairo_select_font_face(cairo_, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cairo_, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cairo_, owned.c_str(), &extents);
  // An advance of 40 with anchor 0.5 starts the text 20 points left of x.
  cairo_move_to(cairo_, x - anchor * extents.x_advance, y);
  cairo_show_text(cairo_, owned.c_str());
}

std::string TickLabel(double value) {
  // This also catches negative zero, which the format would print as "-0".
  if (value == 0) return "0";
  return fmt::format("{:.4g}", value);
}

}  // namespace plexa::pictures::detail

namespace plexa::pictures {

std::optional<std::string> PictureNameError(const std::string& name) {
  if (detail::EndsWith(name, ".png") || detail::EndsWith(name, ".svg")) return std::nullopt;
  return "cannot draw " + name + ": the name must end in .png or .svg";
}

}  // namespace plexa::pictures
