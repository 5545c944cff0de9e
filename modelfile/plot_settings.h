#pragma once

#include <cstdint>
#include <vector>

#include "modelfile/read_cursor.h"

namespace plexa {

class OutputBuffer;

// The plot lines that follow the model section. An entry of -1 (in
// plotXEntry, plotY or plotZ) is not set.
struct PlotSettings {
  int32_t plotType = 2;
  bool plotDyn = true;
  bool plot3d = false;
  bool plotGrid = false;
  bool plotKey = false;
  bool plotTitles = true;
  bool plotMultiplot = false;
  bool plotContour = false;
  bool plotHidden3d = false;
  bool plotLogX = false;
  bool plotLogY = false;
  bool plotLogZ = false;
  int32_t plotXEntry = -1;
  // Both arrays keep at least one slot; the counts say how many are used.
  int32_t plotYCount = 0;
  int32_t plotZCount = 0;
  std::vector<int32_t> plotY = std::vector<int32_t>(1, 0);
  std::vector<int32_t> plotZ = std::vector<int32_t>(1, 0);

  void Reset() { *this = PlotSettings{}; }

  // Reads the plot lines; a plot type outside 0..5 becomes 0 and negative
  // entries become -1, silently. Negative entry totals fail. Returns the
  // line of a failure, 0 on success.
  ReadResult Read(ReadCursor& cursor);

  void Write(OutputBuffer& out) const;
};

}  // namespace plexa
