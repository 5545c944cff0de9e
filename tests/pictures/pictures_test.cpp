/*
 * Draws small heatmaps and line plots to files in a temporary folder and judges them from outside,
 * by counting pixels of known colours or reading the first bytes of the file. The save helpers
 * open the stream, hand it to the drawing function and close it, and an empty optional means
 * success. The scale tests need no file and call the colour and tick functions directly.
 */
#include "pictures/pictures.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temporary_folder.h"

namespace plexa::pictures {
namespace {

namespace fs = std::filesystem;

// The picture drawn into the file at path, as a caller that replaces
// nothing would write it.
template <typename Picture, typename Draw>
std::optional<std::string> SaveToFile(const Picture& picture, const std::string& path, Draw draw) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return "cannot open " + path;
  std::optional<std::string> error = draw(picture, path, out);
  // fclose stands first in the condition so that the stream is closed even after a failed drawing.
  // A close error is reported only if drawing gave none, so the first cause is kept.
  if (std::fclose(out) != 0 && !error) error = "cannot close " + path;
  return error;
}

std::optional<std::string> SaveHeatmap(const Heatmap& heatmap, const std::string& path) {
  return SaveToFile(heatmap, path, DrawHeatmap);
}

std::optional<std::string> SaveLinePlot(const LinePlot& plot, const std::string& path) {
  return SaveToFile(plot, path, DrawLinePlot);
}

class PicturesTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return (folder_ / name).string(); }

  testing::TemporaryFolder folder_{"plexa-pictures-"};
};

// The scale runs from 0 to 4, so the value 2 lies at (2 - 0) / (4 - 0) = 0.5, its middle. NAN
// stands for a missing value.
Heatmap TwoByThree() {
  Heatmap heatmap;
  heatmap.rows = 2;
  heatmap.columns = 3;
  heatmap.values = {0, 1, 2, 3, 4, NAN};
  heatmap.low = 0;
  heatmap.high = 4;
  heatmap.title = "A at t = 1 s";
  heatmap.scaleLabel = "mM";
  return heatmap;
}

// Finds the cells by their colours: the lowest value is drawn in the first
// colour of the scale, the highest in the last, and a missing value grey.
TEST_F(PicturesTest, HeatmapCellsTakeTheirColoursFromTheFixedScale) {
  ASSERT_EQ(SaveHeatmap(TwoByThree(), Path("map.png")), std::nullopt);
  cairo_surface_t* image = cairo_image_surface_create_from_png(Path("map.png").c_str());
  // cairo returns a surface object even when the file cannot be read, so the status, not the
  // pointer, tells whether there are pixels to count.
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  auto countPixels = [&](uint32_t rgb) {
    int count = 0;
    for (int y = 0; y < height; ++y) {
      // Rows start stride bytes apart, which may be more than width * 4, so the row is found in
      // bytes before it is read as 32-bit pixels.
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      // The mask drops the top byte, which holds alpha or nothing, and leaves 0xRRGGBB.
      for (int x = 0; x < width; ++x) count += (row[x] & 0xffffffu) == rgb;
    }
    return count;
  };
  // Each cell is thousands of pixels; the colour bar's ends add a few.
  EXPECT_GT(countPixels(0x440154), 1000);
  EXPECT_GT(countPixels(0xfde725), 1000);
  EXPECT_GT(countPixels(0xb0b0b0), 1000);
  EXPECT_GT(countPixels(0x21918c), 1000);  // 2, the middle of the scale
  cairo_surface_destroy(image);
}

TEST_F(PicturesTest, FormatFollowsTheExtension) {
  ASSERT_EQ(SaveHeatmap(TwoByThree(), Path("map.SVG")), std::nullopt);
  std::ifstream svg(Path("map.SVG"));
  std::string first;
  std::getline(svg, first);
  EXPECT_NE(first.find("<?xml"), std::string::npos);

  LinePlot plot{"title", "time (s)", "concentration (mM)", {{"A", {0, 1, 2}, {1, 0.5, NAN}}, {"B", {0, 1, 2}, {0, 0.5, 1}}}};
  ASSERT_EQ(SaveLinePlot(plot, Path("plot.png")), std::nullopt);
  std::ifstream png(Path("plot.png"), std::ios::binary);
  char signature[8] = {};
  png.read(signature, 8);
  // A PNG file begins with a non-ASCII byte, and the letters follow at offsets 1 to 3.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST_F(PicturesTest, FailuresAreReportedNotThrown) {
  EXPECT_EQ(PictureNameError("map.jpg"), "cannot draw map.jpg: the name must end in .png or .svg");
  EXPECT_EQ(PictureNameError("dir.png/map"), "cannot draw dir.png/map: the name must end in .png or .svg");
  EXPECT_EQ(PictureNameError("MAP.Png"), std::nullopt);
  Heatmap empty = TwoByThree();
  // Five values no longer fill 2 x 3 cells, and the drawing must return an error.
  empty.values.pop_back();
  EXPECT_TRUE(SaveHeatmap(empty, Path("short.png")));

  // Every byte the stream refuses makes the drawing fail with the cause.
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  // Without a buffer each write reaches the device at once, so the failure shows while drawing and
  // not first at fclose. The call has to come before any output on the stream.
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_EQ(DrawHeatmap(TwoByThree(), "map.png", full), "cannot write map.png: No space left on device");
  EXPECT_EQ(DrawLinePlot(LinePlot{}, "plot.svg", full), "cannot write plot.svg: No space left on device");
  std::fclose(full);
}

TEST(ScaleTest, ViridisEndsAndClamping) {
  // Positions outside 0 to 1 clamp to the ends, and NAN gives the blue of the low end, 0x54 of
  // 0x440154. The grey of missing cells is therefore not Viridis's doing.
  const Colour low = Viridis(-1), high = Viridis(2), nan = Viridis(NAN);
  EXPECT_NEAR(low.red, 0x44 / 255.0, 1e-12);
  EXPECT_NEAR(high.green, 0xe7 / 255.0, 1e-12);
  EXPECT_NEAR(nan.blue, 0x54 / 255.0, 1e-12);
}

TEST(ScaleTest, NiceTicks) {
  struct Case {
    double low, high;
    int count;
    std::vector<double> ticks;
  };
  const Case cases[] = {
      {0, 10, 5, {0, 2, 4, 6, 8, 10}},
      {0.5, 3.3, 6, {0.5, 1, 1.5, 2, 2.5, 3}},
      {-1, 1, 4, {-1, -0.5, 0, 0.5, 1}},
      {0, 0.003, 3, {0, 0.001, 0.002, 0.003}},
      {2, 2, 5, {2}},
      {1e300, std::nextafter(1e300, 2e300), 3, {1e300}},
  };
  for (const Case& c : cases) {
    const std::vector<double> ticks = NiceTicks(c.low, c.high, c.count);
    // The sizes must agree before the loop, which indexes both vectors. Near 1e300 the tolerance
    // of 1e-12 amounts to exact equality.
    ASSERT_EQ(ticks.size(), c.ticks.size()) << c.low << " " << c.high;
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12);
  }
}

}  // namespace
}  // namespace plexa::pictures
